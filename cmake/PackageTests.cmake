# The Debian package, made from the Release tree that the end-to-end tests drive, and
# unpacked into a temporary root (tests/package/deb_install_test.sh).
set(PLUMORA_RELEASE_BUILD "" CACHE PATH "A Release tree of the desktop program for the package test")
if(PLUMORA_RELEASE_BUILD)
  add_test(NAME package.deb
           COMMAND ${PROJECT_SOURCE_DIR}/tests/package/deb_install_test.sh ${PLUMORA_RELEASE_BUILD})
  set_tests_properties(package.deb PROPERTIES TIMEOUT 600)
endif()
