// The match folder's harness, built into this folder's program too.
#include "../match/MatchHarness.cpp"
