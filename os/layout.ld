/* How a program linked statically lies in memory, added to the linker's own
   script (cold_storage.h tells the variables' side).

   Code: the parts of the C library that starting a level never runs lie
   after all the rest, so that a start faults in fewer windows of code (the
   kernel maps a program's code 64 KiB at a time). Each pattern names a part
   of the C library by its file; one that names nothing leaves that part
   where it was, and only costs the start a little more.

   Variables: the programs' own small variables come first, on the data's
   last page and the next, followed at once by the script's text, whose
   first bytes a level touches with them. The C library's follow, begun 0x300
   into a page: those before its 16 KiB of thread keys (3.9 KiB, touched
   between 0x50 and 0xac0) and those after them (2.5 KiB) then lie on one page
   each, however large the programs' variables grow (any start from 0x90 to
   0x540 would do). The large buffers come last (.lbss). */
SECTIONS
{
  .text.veltrax.rare :
  {
    /* numbers read and time zones: only a script that asks the clock */
    *libc.a:tzset.o(.text .text.*)
    *libc.a:tzfile.o(.text .text.*)
    *libc.a:vfscanf-internal.o(.text .text.*)
    *libc.a:strtod_l.o(.text .text.*)
    *libc.a:strtof_l.o(.text .text.*)
    *libc.a:strtold_l.o(.text .text.*)
    *libc.a:strtof128_l.o(.text .text.*)
    *libgcc.a:addtf3.o(.text .text.*)
    *libgcc.a:multf3.o(.text .text.*)
    /* formatted and wide output, character sets, message catalogues: only
       the C library's own messages */
    *libc.a:vfprintf-internal.o(.text .text.*)
    *libc.a:vfwprintf-internal.o(.text .text.*)
    *libc.a:printf_fp.o(.text .text.*)
    *libc.a:printf_fphex.o(.text .text.*)
    *libc.a:wfileops.o(.text .text.*)
    *libc.a:wgenops.o(.text .text.*)
    *libc.a:gconv_simple.o(.text .text.*)
    *libc.a:gconv_db.o(.text .text.*)
    *libc.a:gconv_conf.o(.text .text.*)
    *libc.a:dcigettext.o(.text .text.*)
    *libc.a:loadmsgcat.o(.text .text.*)
    *libc.a:plural.o(.text .text.*)
    /* the arithmetic of long numbers behind both, and standard I/O's
       files, which the programs do not use */
    *libc.a:*mpn*.o(.text .text.*)
    *libc.a:add_n.o(.text .text.*)
    *libc.a:addmul_1.o(.text .text.*)
    *libc.a:sub_n.o(.text .text.*)
    *libc.a:submul_1.o(.text .text.*)
    *libc.a:mul.o(.text .text.*)
    *libc.a:mul_1.o(.text .text.*)
    *libc.a:mul_n.o(.text .text.*)
    *libc.a:divrem.o(.text .text.*)
    *libc.a:lshift.o(.text .text.*)
    *libc.a:rshift.o(.text .text.*)
    *libc.a:fileops.o(.text .text.*)
    *libc.a:genops.o(.text .text.*)
    /* libraries opened, exceptions unwound: never */
    *libc.a:dl-open.o(.text .text.*)
    *libc.a:dl-close.o(.text .text.*)
    *libc.a:dl-deps.o(.text .text.*)
    *libgcc_eh.a:unwind-dw2.o(.text .text.*)
    /* the comparisons without regard to case, each of its processor's forms
       (the choice among them, which runs at every start, stays) */
    *libc.a:strncase_l-*.o(.text .text.*)
    *libc.a:strcasecmp_l-*.o(.text .text.*)
  }
}
INSERT AFTER .text;

SECTIONS
{
  .veltrax.bss :
  {
    *.cpp.o(.bss .bss.*)
    *(.lbss.veltrax.script)
  }
  . = ALIGN(4096) + 0x300;
}
INSERT BEFORE .bss;
