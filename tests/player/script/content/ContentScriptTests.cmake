# The test block of content code: document and symbol classes that test
# SWFs select with their DoABC stubs.
add_player_test_block(ContentScriptTests MANIFEST ${CMAKE_CURRENT_LIST_DIR}/blocks/ContentScriptTests.manifest
  BODIES ${CMAKE_CURRENT_LIST_DIR}/blocks/ContentScriptTestBodies.cpp)
# The test SWFs are written with the content tests' writer.
target_link_libraries(player_script_tests PRIVATE swf_writer)
# The button window test reads its frames back from PNG files.
target_link_libraries(player_script_tests PRIVATE render_test_support)
# The bitmap stage scene's reference image; the clone's own path is on that
# file's command line only, so the other objects stay the same in every
# clone for ccache.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/BitmapStageSceneTest.cpp PROPERTIES
  COMPILE_DEFINITIONS TILERUNNER_BITMAP_STAGE_REFERENCES="${CMAKE_CURRENT_LIST_DIR}/reference")
