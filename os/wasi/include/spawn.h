/* posix_spawn's declarations, which WASI's C library leaves out: in a page no
   program is started (os/wasi/posix.cpp says so when one is asked for). */
#pragma once

#include <signal.h>
#include <sys/types.h>

typedef struct {
  short flags;
} posix_spawnattr_t;
typedef struct {
  int unused;
} posix_spawn_file_actions_t;

#define POSIX_SPAWN_SETPGROUP 2
#define POSIX_SPAWN_SETSIGDEF 4
#define POSIX_SPAWN_SETSIGMASK 8

#ifdef __cplusplus
extern "C" {
#endif
int posix_spawn(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                char* const[], char* const[]);
int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const[], char* const[]);
int posix_spawnattr_init(posix_spawnattr_t*);
int posix_spawnattr_destroy(posix_spawnattr_t*);
int posix_spawnattr_setflags(posix_spawnattr_t*, short);
int posix_spawnattr_setsigdefault(posix_spawnattr_t*, const sigset_t*);
int posix_spawnattr_setsigmask(posix_spawnattr_t*, const sigset_t*);
int posix_spawnattr_setpgroup(posix_spawnattr_t*, pid_t);
#ifdef __cplusplus
}
#endif
