# jxr_codec: jxrlib's JPEG XR codec (the image/ coder and decoder only, no
# container glue), compiled from Debian's jxrlib source archive with our
# bounds checks applied (cmake/JxrCodecBounds.patch): the system's libjxr
# reads far outside its buffers on damaged data, and JPEG XR arrives from
# loaded bytes, "app:/" files and bitmap tags. scripts/setup-deps fetches
# the archive; the patched sources are laid out once per build folder and
# again whenever the patch changes. C, the library's own warnings left alone
# (-w), never in a unity batch. Only JxrDecoder.cpp, JxrEncoder.cpp and the
# tests' image maker include its headers (<windowsmediaphoto.h>), whose
# macros and short type names would leak into anything else.
if(NOT TARGET jxr_codec)
  set(JXR_CODEC_ARCHIVE /usr/local/src/jxrlib/jxrlib_1.2~git20170615.f752187.orig.tar.xz CACHE FILEPATH
    "Debian's jxrlib source archive (scripts/setup-deps fetches it)")
  set(JXR_CODEC_PATCH ${PROJECT_SOURCE_DIR}/cmake/JxrCodecBounds.patch)
  set(JXR_CODEC_ROOT ${CMAKE_BINARY_DIR}/jxr_codec)
  set(JXR_CODEC_SOURCE_DIR ${JXR_CODEC_ROOT}/jxrlib-1.2~git20170615.f752187)
  if(NOT EXISTS ${JXR_CODEC_ARCHIVE})
    message(FATAL_ERROR "${JXR_CODEC_ARCHIVE} is missing: run scripts/setup-deps")
  endif()
  file(SHA256 ${JXR_CODEC_PATCH} patch_hash)
  file(SHA256 ${JXR_CODEC_ARCHIVE} archive_hash)
  set(stamp "${archive_hash} ${patch_hash}")
  set(applied "")
  if(EXISTS ${JXR_CODEC_ROOT}/applied)
    file(READ ${JXR_CODEC_ROOT}/applied applied)
  endif()
  if(NOT applied STREQUAL stamp)
    file(REMOVE_RECURSE ${JXR_CODEC_ROOT})
    file(ARCHIVE_EXTRACT INPUT ${JXR_CODEC_ARCHIVE} DESTINATION ${JXR_CODEC_ROOT})
    execute_process(COMMAND patch -p1 --batch --quiet -i ${JXR_CODEC_PATCH}
      WORKING_DIRECTORY ${JXR_CODEC_SOURCE_DIR} RESULT_VARIABLE patch_result)
    if(NOT patch_result EQUAL 0)
      message(FATAL_ERROR "cmake/JxrCodecBounds.patch does not apply to ${JXR_CODEC_ARCHIVE}")
    endif()
    file(WRITE ${JXR_CODEC_ROOT}/applied "${stamp}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${JXR_CODEC_PATCH} ${JXR_CODEC_ARCHIVE})

  set(jxr_sources)
  foreach(source
      sys/adapthuff.c sys/image.c sys/strcodec.c sys/strPredQuant.c sys/strTransform.c
      decode/decode.c decode/postprocess.c decode/segdec.c decode/strdec.c decode/strInvTransform.c
      decode/strPredQuantDec.c
      encode/encode.c encode/segenc.c encode/strenc.c encode/strFwdTransform.c encode/strPredQuantEnc.c)
    list(APPEND jxr_sources ${JXR_CODEC_SOURCE_DIR}/image/${source})
  endforeach()
  add_library(jxr_codec STATIC ${jxr_sources})
  target_compile_definitions(jxr_codec PUBLIC __ANSI__ DISABLE_PERF_MEASUREMENT)
  # Its bit reader loads words through byte pointers.
  target_compile_options(jxr_codec PRIVATE -w -fno-strict-aliasing)
  target_include_directories(jxr_codec SYSTEM PUBLIC ${JXR_CODEC_SOURCE_DIR}/image/sys
    ${JXR_CODEC_SOURCE_DIR}/common/include)
  set_target_properties(jxr_codec PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
endif()
