#pragma once

class QCoreApplication;

namespace plumora::shell {

// SIGTERM, SIGINT and SIGHUP (logout, shutdown, `kill`, Ctrl+C, a closed terminal)
// end the event loop the way closing the last window does, so the windows' storage
// stops with its last flush and the program exits with status 0. The handler only
// writes to a pipe; the event loop reads it. Call once, after the application object
// exists and before its event loop runs.
void quitOnTerminationSignals(QCoreApplication& app);

}  // namespace plumora::shell
