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
    # One test per journey file: each starts its own virtual display and program, so
    # they run side by side with each other and with the unit tests.
    file(GLOB e2e_journeys CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/*.test.mjs)
    foreach(journey ${e2e_journeys})
      get_filename_component(name ${journey} NAME)
      string(REPLACE ".test.mjs" "" name ${name})
      add_test(NAME e2e.${name} COMMAND ${NODE_EXECUTABLE} --test ${journey})
      # The journeys are the longest tests: they start first.
      set_tests_properties(e2e.${name} PROPERTIES LABELS e2e COST 10000 TIMEOUT 900 ENVIRONMENT
        "PLUMORA_BINARY=${PLUMORA_E2E_BINARY};PLUMORA_E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-artifacts;PLUMORA_BACKUPD=$<TARGET_FILE:plumora-backupd>")
    endforeach()
  endif()
endif()
