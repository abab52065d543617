// The match scenarios here share the match tests' harness.
#include "../match/MatchHarness.cpp"
