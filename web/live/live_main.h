// vxweb --live: the command line of the live page.
#pragma once

namespace web::live {

// `argv` starts at "--live"; returns the exit code.
int RunLive(int argc, char** argv);

}  // namespace web::live
