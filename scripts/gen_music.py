#!/usr/bin/env python3
"""Writes the menu's music into content/sounds/synth.json as the looping patch "menu_music".

The tune is a few bars of notes, each note one layer of the synthesiser (start, length,
envelope), so the game renders it like any other sound and ships no recording. A looping
patch has its last tenth blended into its start, so the notes of the first bars are played
once more after the loop's end: the blend then joins the tune to itself without a seam.

Run it again after changing the tune; the rest of synth.json is left as it is.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SYNTH = os.path.join(HERE, "..", "content", "sounds", "synth.json")

BPM = 96
BEAT = 60.0 / BPM
BARS = 8
LOOP = BARS * 4 * BEAT             # the tune's length
LENGTH = round(LOOP / 0.9, 4)      # the patch: the tune and the tenth that is blended away

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(note):
    """'A4' -> 440 Hz; sharps as 'F#3'."""
    name, octave = note[:-1], int(note[-1])
    semis = NAMES[name[0]] + (1 if name.endswith("#") else 0)
    return round(440.0 * 2 ** ((semis - 9) / 12 + (octave - 4)), 3)


# Two bars a chord: the pad's notes, the bass's root, the arpeggio's run.
CHORDS = [
    (["A3", "C4", "E4"], "A2", ["A4", "C5", "E5", "C5"]),
    (["F3", "A3", "C4"], "F2", ["F4", "A4", "C5", "A4"]),
    (["C3", "E3", "G3"], "C2", ["G4", "C5", "E5", "C5"]),
    (["G3", "B3", "D4"], "G2", ["G4", "B4", "D5", "B4"]),
]


def notes_of_loop():
    layers = []
    for c, (pad, root, run) in enumerate(CHORDS):
        bar0 = c * 2 * 4 * BEAT
        for n in pad:  # a soft pad held over both bars
            layers.append({"wave": "triangle", "freq": hz(n), "gain": 0.22, "start": bar0,
                           "length": 8 * BEAT, "attack": 0.5, "decay": 0.6, "sustain": 0.7,
                           "release": 0.6, "lowpass": 1600, "vibrato": 4.5, "vibratoDepth": 0.003})
        for beat in range(8):  # the bass on every beat, the first of a bar heavier
            layers.append({"wave": "sine", "freq": hz(root), "gain": 0.55 if beat % 4 == 0 else 0.35,
                           "start": bar0 + beat * BEAT, "length": BEAT * 0.9, "attack": 0.01,
                           "decay": 0.35, "sustain": 0.2, "release": 0.1, "lowpass": 500})
        for eighth in range(16):  # the arpeggio in eighths
            layers.append({"wave": "square", "freq": hz(run[eighth % 4]), "gain": 0.09,
                           "start": bar0 + eighth * BEAT / 2, "length": BEAT / 2, "attack": 0.005,
                           "decay": 0.18, "sustain": 0.15, "release": 0.05, "lowpass": 2200})
        # a brushed hi-hat off the beat
        for beat in range(8):
            layers.append({"wave": "noise", "gain": 0.05, "start": bar0 + (beat + 0.5) * BEAT,
                           "length": 0.08, "attack": 0.001, "decay": 0.05, "highpass": 6000})
    return layers


def round_layer(layer):
    return {k: (round(v, 4) if isinstance(v, float) else v) for k, v in layer.items()}


def tune():
    loop = notes_of_loop()
    layers = list(loop)
    # The first tenth again after the end, for the blend.
    for layer in loop:
        if layer["start"] < LENGTH - LOOP:
            again = dict(layer)
            again["start"] = layer["start"] + LOOP
            layers.append(again)
    return {"length": LENGTH, "peak": 0.5, "loop": True, "layers": [round_layer(l) for l in layers]}


def main():
    with open(SYNTH, encoding="utf-8") as f:
        text = f.read()
    doc = json.loads(text)
    doc["sounds"]["menu_music"] = tune()
    # synth.json keeps one sound to a line block as written by hand; the music goes last,
    # one layer to a line.
    head, sep, _ = text.rpartition('\n    "menu_music"')
    if not sep:
        head = text.rstrip().rstrip("}").rstrip().rstrip("}").rstrip()
    else:
        head = head.rstrip().rstrip(",")
    music = doc["sounds"]["menu_music"]
    lines = [',\n    "menu_music": {"length": %s, "peak": %s, "loop": true, "layers": [' % (music["length"], music["peak"])]
    lines.append(",\n".join("      " + json.dumps(l) for l in music["layers"]))
    lines.append("\n    ]}\n  }\n}\n")
    out = head + lines[0] + "\n" + lines[1] + lines[2]
    json.loads(out)  # still a document
    with open(SYNTH, "w", encoding="utf-8") as f:
        f.write(out)
    print("menu_music: %.2f s, %d notes" % (LOOP, len(music["layers"])), file=sys.stderr)


if __name__ == "__main__":
    main()
