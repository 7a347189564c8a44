// Ctrl-C as a request, not an end: SIGINT raises a flag and makes a file
// descriptor readable, which the port and the prompt watch, so that the
// wait in progress ends early and the session goes on. A second Ctrl-C
// while the first is still unanswered ends the process as usual, for the
// case that nothing is watching.
#pragma once

namespace comm_host::interrupt {

// Installs the SIGINT handler (once; later calls do nothing).
void install();
bool pending();
// Answers the request: the flag drops and the descriptor is drained.
void clear();
// Readable while a request is pending; -1 before install().
int wakeFd();

}  // namespace comm_host::interrupt
