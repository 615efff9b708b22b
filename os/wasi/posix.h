/* The POSIX calls WASI's C library declares only for other systems, declared
   for every file of the browser's tree (the toolchain file includes this one
   first). A page's program has no signals, no terminal modes and no other
   process: os/wasi/posix.cpp answers as such a system does. */
#pragma once

#include <signal.h>
#include <sys/types.h>

#define SIG_BLOCK 0
#define SIG_UNBLOCK 1
#define SIG_SETMASK 2
#define SA_ONSTACK 0x08000000
#define SA_RESTART 0x10000000
#define SIGKILL 9
#define SYS_getdents64 61

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sigaltstack {
  void* ss_sp;
  int ss_flags;
  size_t ss_size;
} stack_t;

struct sigaction {
  void (*sa_handler)(int);
  sigset_t sa_mask;
  int sa_flags;
};

int sigaction(int, const struct sigaction*, struct sigaction*);
int sigaltstack(const stack_t*, stack_t*);
int sigemptyset(sigset_t*);
int sigaddset(sigset_t*, int);
int sigdelset(sigset_t*, int);
int sigprocmask(int, const sigset_t*, sigset_t*);
int kill(pid_t, int);
pid_t getppid(void);
void tzset(void);
/* Only SYS_getdents64, over WASI's fd_readdir: the names of a folder read
   without the heap, as on Linux. */
long syscall(long, ...);

#ifdef __cplusplus
}
#endif
