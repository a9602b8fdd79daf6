# The event engine's test block: compiled bodies that make events and
# dispatchers and listen as content does.
add_player_test_block(EventTests MANIFEST ${CMAKE_CURRENT_LIST_DIR}/blocks/EventTests.manifest
  BODIES ${CMAKE_CURRENT_LIST_DIR}/blocks/EventsTestBodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blocks/DisplayPropertiesTestBodies.cpp)
