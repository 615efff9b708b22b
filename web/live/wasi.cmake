# The browser's interpreter: C++ for WebAssembly with WASI, by Debian's clang 16,
# its WASI C library and libc++ (scripts/setup-debian installs them). The
# layers speak to the page only through os/browser.cpp, over WASI's own headers.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

find_program(CMAKE_CXX_COMPILER NAMES clang++-16 REQUIRED)
find_program(CMAKE_AR NAMES llvm-ar-16 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-16 REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)

# clang 16 does not look for the WASI C++ headers by itself, and must not see
# the build machine's own; the runtime is built without exceptions.
string(JOIN " " CMAKE_CXX_FLAGS_INIT
  -nostdlibinc
  -isystem /usr/include/wasm32-wasi/c++/v1
  -isystem /usr/lib/llvm-16/lib/clang/16/include
  -isystem /usr/include/wasm32-wasi
  -D_GNU_SOURCE
  -fno-exceptions -Wno-unused-command-line-argument)
# Linked unstripped: binaryen, run by clang after an optimised link, refuses
# a stripped module; the build strips it with wasm-opt afterwards.
string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT
  -Wl,--gc-sections -Wl,-z,stack-size=131072)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
