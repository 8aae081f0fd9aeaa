# Tests that run on Node: the boot document's watchdog always, and the end-to-end tests
# of the real program when PLUMORA_E2E_BINARY names a built one.
find_program(NODE_EXECUTABLE node)
set(PLUMORA_E2E_BINARY "" CACHE FILEPATH "The plumora program that the end-to-end tests drive")
if(NODE_EXECUTABLE)
  add_test(NAME page.watchdog COMMAND ${NODE_EXECUTABLE} --test ${PROJECT_SOURCE_DIR}/tests/ui/)
  add_test(NAME page.typecheck
           COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/node_modules/typescript/bin/tsc
                   -p ${PROJECT_SOURCE_DIR}/ui/tsconfig.json --noEmit)
  if(PLUMORA_E2E_BINARY)
    # One program at a time: the tests measure how soon the windows follow the database.
    # The suite took 8.5 minutes on the 2 cores shared with other builds, and more than
    # 10 at a load of 12: the bound is for a program that hangs, not for a busy machine.
    add_test(NAME e2e COMMAND ${NODE_EXECUTABLE} --test --test-concurrency=1
                              ${PROJECT_SOURCE_DIR}/tests/e2e/)
    set_tests_properties(e2e PROPERTIES RUN_SERIAL TRUE TIMEOUT 1500 ENVIRONMENT
      "PLUMORA_BINARY=${PLUMORA_E2E_BINARY};PLUMORA_E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-artifacts")
  endif()
endif()
