# Run at build time (cmake -P): copies the seed inputs of a fuzz target into SEED_DIR, each
# named after the folder it came from, and creates the folders listed in MAKE_DIRS.
#   SHARED_DIR     the shared test data (optional: skipped when absent)
#   MALFORMED_DIR  the malformed form fixtures of the tests
file(MAKE_DIRECTORY ${SEED_DIR})
foreach(d ${MAKE_DIRS})
  file(MAKE_DIRECTORY ${d})
endforeach()

function(copy_seeds prefix)
  foreach(f ${ARGN})
    get_filename_component(name ${f} NAME)
    file(COPY_FILE ${f} ${SEED_DIR}/${prefix}${name} ONLY_IF_DIFFERENT)
  endforeach()
endfunction()

if(IS_DIRECTORY ${SHARED_DIR}/oracle/dfm)
  file(GLOB oracle ${SHARED_DIR}/oracle/dfm/*.dfm ${SHARED_DIR}/oracle/dfm/*.bin)
  copy_seeds(oracle_ ${oracle})
endif()
if(IS_DIRECTORY ${SHARED_DIR}/corpus/dfm)
  # Every .dfm below corpus/dfm, its relative path flattened into the name.
  file(GLOB_RECURSE corpus RELATIVE ${SHARED_DIR}/corpus/dfm ${SHARED_DIR}/corpus/dfm/*.dfm)
  foreach(rel ${corpus})
    string(REPLACE "/" "_" flat ${rel})
    file(COPY_FILE ${SHARED_DIR}/corpus/dfm/${rel} ${SEED_DIR}/corpus_${flat} ONLY_IF_DIFFERENT)
  endforeach()
endif()
file(GLOB malformed ${MALFORMED_DIR}/*.dfm)
copy_seeds(malformed_ ${malformed})
