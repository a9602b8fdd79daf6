# The system classes' test block: compiled bodies that use Timer, setTimeout
# and setInterval as content code does.
add_player_test_block(TimerTests MANIFEST ${CMAKE_CURRENT_LIST_DIR}/blocks/TimerTests.manifest
  BODIES ${CMAKE_CURRENT_LIST_DIR}/blocks/TimersTestBodies.cpp)
# Reads of Security as content code does them.
add_player_test_block(SecurityTests MANIFEST ${CMAKE_CURRENT_LIST_DIR}/blocks/SecurityTests.manifest
  BODIES ${CMAKE_CURRENT_LIST_DIR}/blocks/SecurityTestBodies.cpp)
