/* The terminal modes' declarations, which WASI's C library leaves out: a
   page's screen has no modes to set (tcgetattr answers ENOTTY). */
#pragma once

typedef unsigned int tcflag_t;
typedef unsigned char cc_t;

#define NCCS 32
struct termios {
  tcflag_t c_iflag;
  tcflag_t c_oflag;
  tcflag_t c_cflag;
  tcflag_t c_lflag;
  cc_t c_cc[NCCS];
};

#define TCSANOW 0
#define TCIFLUSH 0

#ifdef __cplusplus
extern "C" {
#endif
int tcgetattr(int, struct termios*);
int tcsetattr(int, int, const struct termios*);
/* Drops the keys typed and not yet read: those the page holds for the program. */
int tcflush(int, int);
#ifdef __cplusplus
}
#endif
