# The linker of every program. The sanitizer test programs are hundreds of megabytes each, which
# the default BFD linker takes several times longer to write than lld; QUORVEL_LINKER names the one
# to use (empty: the compiler's default), and a linker the compiler cannot use is left out.
include(CheckLinkerFlag)
set(QUORVEL_LINKER "lld" CACHE STRING "Linker for -fuse-ld (lld, mold, gold; empty for the compiler's default)")

if(QUORVEL_LINKER)
  check_linker_flag(CXX "-fuse-ld=${QUORVEL_LINKER}" QUORVEL_LINKER_USABLE_${QUORVEL_LINKER})
  if(QUORVEL_LINKER_USABLE_${QUORVEL_LINKER})
    add_link_options("-fuse-ld=${QUORVEL_LINKER}")
  else()
    message(STATUS "The compiler cannot link with ${QUORVEL_LINKER}; it links with its default linker")
  endif()
endif()

# Error reports identify a program by its 20-byte build id, whichever linker wrote it.
add_link_options(LINKER:--build-id=sha1)

# The line tables and names of a sanitizer test program are half of its size; written compressed,
# a test tree takes a few gigabytes less, and the sanitizers' symbolizer and gdb read them as they are.
check_linker_flag(CXX "LINKER:--compress-debug-sections=zlib" QUORVEL_LINKER_COMPRESSES_DEBUG)
if(QUORVEL_LINKER_COMPRESSES_DEBUG)
  add_link_options(LINKER:--compress-debug-sections=zlib)
endif()
