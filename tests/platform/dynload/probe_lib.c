/* A tiny library for the loading tests: one entry that tells which copy answered. */
int probe_answer(void) { return PROBE_ANSWER; }
