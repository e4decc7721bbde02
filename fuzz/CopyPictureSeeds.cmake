# Run at build time (cmake -P): copies the picture files of the shared corpus into SEED_DIR,
# each named after the folder it came from, and creates the folders listed in MAKE_DIRS.
#   IMAGES_DIR   the corpus's picture folder (optional: skipped when absent)
file(MAKE_DIRECTORY ${SEED_DIR})
foreach(d ${MAKE_DIRS})
  file(MAKE_DIRECTORY ${d})
endforeach()
if(IS_DIRECTORY ${IMAGES_DIR})
  file(GLOB_RECURSE pictures RELATIVE ${IMAGES_DIR} ${IMAGES_DIR}/*.bmp ${IMAGES_DIR}/*.dib
    ${IMAGES_DIR}/*.ico ${IMAGES_DIR}/*.cur ${IMAGES_DIR}/*.jpg ${IMAGES_DIR}/*.png
    ${IMAGES_DIR}/*.emf ${IMAGES_DIR}/*.wmf)
  foreach(rel ${pictures})
    string(REPLACE "/" "_" flat ${rel})
    file(COPY_FILE ${IMAGES_DIR}/${rel} ${SEED_DIR}/${flat} ONLY_IF_DIFFERENT)
  endforeach()
endif()
