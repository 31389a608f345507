# Fetches minmea at GIT_TAG from GIT_REPOSITORY into SOURCE_DIR. Run as a script of its own (cmake -P), so that
# a fetch that fails, as it does without a network, leaves the benchmark's configuration standing.
include(FetchContent)
FetchContent_Populate(minmea QUIET
    GIT_REPOSITORY "${GIT_REPOSITORY}"
    GIT_TAG "${GIT_TAG}"
    SOURCE_DIR "${SOURCE_DIR}"
    SUBBUILD_DIR "${SOURCE_DIR}-subbuild"
    BINARY_DIR "${SOURCE_DIR}-build")
