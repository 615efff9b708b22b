/* waitpid's declarations, which WASI's C library leaves out: a page's program
   has no child process to wait for (ECHILD). */
#pragma once

#include <sys/types.h>

#define WNOHANG 1
#define WIFEXITED(status) (((status) & 0x7f) == 0)
#define WEXITSTATUS(status) (((status) >> 8) & 0xff)
#define WIFSIGNALED(status) (((status) & 0x7f) != 0 && ((status) & 0x7f) != 0x7f)
#define WTERMSIG(status) ((status) & 0x7f)

#ifdef __cplusplus
extern "C" {
#endif
pid_t waitpid(pid_t, int*, int);
#ifdef __cplusplus
}
#endif
