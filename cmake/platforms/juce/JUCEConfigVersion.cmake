# Debian's JUCE 7.0.5 without its check that the build has the package's own
# pointer size: its modules are sources, so they build for any target.
set(PACKAGE_VERSION "7.0.5")
if(PACKAGE_FIND_VERSION VERSION_EQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_COMPATIBLE TRUE)
    set(PACKAGE_VERSION_EXACT TRUE)
endif()
