#pragma once
// The one bound of a test's wait for an event that comes from outside the test's own code: another
// program (the program itself started as a user starts it, lircd, a tool), a socket, the window system,
// a media graph. A test waits for the event that says the work is done, never for a span of time; this
// deadline is reached only when something hangs, and the test then fails saying what did not happen.
// Long enough for a loaded machine and a sanitizer build; ctest's limit of a test (120 s) ends whatever
// hangs outside such a wait.
inline constexpr int HangDeadlineMs = 60000;
