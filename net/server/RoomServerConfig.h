#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "net/protocol/DecodeStatus.h"

namespace net {

// Per-client limits. Message and byte rates are token buckets (rate per second, up to
// `burst` seconds' worth saved up). A message over a bucket is dropped and counts a strike;
// strikes drain at strikeDecayPerSecond, and above maxStrikes the peer is disconnected.
struct ClientLimits {
    uint32_t maxMessageBytes = 16384;     // one datagram from a client; above: disconnect
    double messagesPerSecond = 400;
    double bytesPerSecond = 128 * 1024;
    double burstSeconds = 1.0;
    double maxStrikes = 200;
    double strikeDecayPerSecond = 20;

    // What the server holds for one client and has not got off its hands: framed messages
    // not yet given to the transport plus what the transport holds unacknowledged. Above
    // maxQueuedBytes nothing more is handed to the transport and stream samples to the
    // client are dropped until it drains; a client over it for backlogGraceSeconds, or over
    // twice it at all, is disconnected (OutgoingBacklog).
    uint32_t maxQueuedBytes = 2 * 1024 * 1024;
    double backlogGraceSeconds = 10;

    // Room joins and creations (each replays a room's cache to the client).
    double joinsPerSecond = 2;
    double joinBurst = 5;

    // Wrong room passwords. After each wrong guess the client waits passwordDelaySeconds,
    // doubled per further wrong guess (at most passwordMaxDelaySeconds); an attempt inside
    // the wait is refused unchecked (Throttled). At passwordLockoutStrikes wrong guesses the
    // client is disconnected (PasswordLockout).
    double passwordDelaySeconds = 0.5;
    double passwordMaxDelaySeconds = 30;
    uint32_t passwordLockoutStrikes = 10;

    // A nick name is cut to this many bytes (on a character boundary), so a room's player
    // list always fits the datagram a joiner gets it in.
    uint32_t maxNickBytes = 64;

    // One stream sample's payload; a larger one is refused (it would not fit one batch).
    uint32_t maxStreamSampleBytes = 1024;
};

// Per-room bounds, so a single client cannot grow the server's memory without end.
struct RoomLimits {
    uint32_t maxCachedItems = 4096;          // buffered calls + cached spawns of one room
    uint32_t maxCacheBytes = 1024 * 1024;    // their encoded size
    uint32_t maxProperties = 256;            // keys in the room's properties
    uint32_t maxPropertyBytes = 32 * 1024;   // the properties' encoded size
    uint32_t maxListedPropertyBytes = 1024;  // the lobby-listed ones (each room list row)
    uint32_t maxNameBytes = 128;             // room name
    uint32_t maxViewsPerSpawn = 16;
    // Wrong passwords on one room from anyone: past passwordFreeStrikes, a client that has
    // guessed wrong on this room before waits the room's delay too, which doubles every
    // passwordFreeStrikes more strikes (at most passwordMaxDelaySeconds); strikes drain at
    // passwordStrikeDecayPerSecond. A client's first try is never held back, so players who
    // know the password get in while someone guesses.
    uint32_t passwordFreeStrikes = 20;
    double passwordDelaySeconds = 0.25;
    double passwordMaxDelaySeconds = 10;
    double passwordStrikeDecayPerSecond = 0.5;
};

struct RoomServerConfig {
    std::string gameVersion = "1";   // a client with another version text is refused
    uint32_t maxClients = 4096;
    uint32_t maxRooms = 10000;
    uint64_t maxTotalCacheBytes = 512ull * 1024 * 1024;  // every room's cache together
    ClientLimits clientLimits;
    RoomLimits roomLimits;
    CodecLimits codecLimits;
    // The lobby's room list goes out in chunks of at most this many bytes, the next one only
    // once the client's queue is under lobbyQueueBytes, so a list costs little memory per
    // watcher however many rooms there are.
    uint32_t lobbyChunkBytes = 8000;
    uint32_t lobbyQueueBytes = 64 * 1024;
    // Refused requests and dropped input are logged at warning level, at most this many
    // lines per second for the whole server (the rest are counted in the next line).
    double refusalLogLinesPerSecond = 20;
    double streamFlushSeconds = 0.005;  // batches stream samples per peer over this long
    // Rooms take turns in a cycle of this long: each gets its own send point on the flush
    // grid, announced to its members (StreamSchedule), so rooms whose members follow it do
    // not all send in the same flush.
    double streamCycleSeconds = 0.05;
    double helloTimeoutSeconds = 10;    // a connection must say hello within this
    std::function<double()> clock;      // seconds; empty: a monotonic wall clock
};

}  // namespace net
