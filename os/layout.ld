/* Where the variables of a program linked statically lie (cold_storage.h),
   added to the linker's own script. The C library's come first and so lie
   as in any C program; then, from a page of their own, the program's own
   small variables, followed at once by the script's text, whose first bytes
   a level touches with them; the large buffers come last (.lbss). */
SECTIONS
{
  .veltrax.bss : ALIGN(4096)
  {
    *.cpp.o(.bss .bss.*)
    *(.lbss.veltrax.script)
  }
}
INSERT AFTER .bss;
