# lzma_sdk: the LZMA SDK's encoder and decoder, compiled from the sources
# Debian's lzma-dev ships under /usr/include/lzma. C, single-threaded
# (_7ZIP_ST), with the SDK's own warnings left alone (no -Werror). Users
# include its headers as <lzma/LzmaEnc.h>; /usr/include/lzma itself never
# goes on the include path, where its other headers would shadow ours.
if(NOT TARGET lzma_sdk)
  set(LZMA_SDK_SOURCE_DIR /usr/include/lzma)
  foreach(source LzmaEnc.c LzmaDec.c LzFind.c)
    if(NOT EXISTS ${LZMA_SDK_SOURCE_DIR}/${source})
      message(FATAL_ERROR "${LZMA_SDK_SOURCE_DIR}/${source} is missing: install lzma-dev (scripts/setup-deps)")
    endif()
  endforeach()
  add_library(lzma_sdk STATIC
    ${LZMA_SDK_SOURCE_DIR}/LzmaEnc.c ${LZMA_SDK_SOURCE_DIR}/LzmaDec.c ${LZMA_SDK_SOURCE_DIR}/LzFind.c)
  target_compile_definitions(lzma_sdk PRIVATE _7ZIP_ST)
  set_target_properties(lzma_sdk PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
endif()
