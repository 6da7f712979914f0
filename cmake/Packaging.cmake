# What an installation carries besides the programs and libraries, and the Debian packages CPack makes
# of it (cpack -G DEB in a build configured with -DCMAKE_INSTALL_PREFIX=/usr):
#   plexore          the command line, its console and window modules, the window's data, manual page,
#                    bash completion
#   libplexore2      the shared library
#   libplexore-dev   header, static library, CMake package, pkg-config file
#   python3-plexore  the Python package for Debian's python3
include(GNUInstallDirs)

# The window looks for data/ in the current directory first, then here (share/plexore beside bin/).
install(FILES ${PROJECT_SOURCE_DIR}/data/config.dat ${PROJECT_SOURCE_DIR}/data/text.dat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/plexore/data COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/docs/plexore.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/docs/plexore.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME plexore COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/plexore COMPONENT cli)

set(CPACK_PACKAGE_NAME plexore)
set(CPACK_PACKAGE_VENDOR "Plexore Reader developers")
set(CPACK_PACKAGE_CONTACT "Plexore Reader developers <plexore@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Aztec Code, Data Matrix and PDF417 reader")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli library development)
if(TARGET plexore_python)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The run-time libraries each package needs, from its programs' own links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME plexore)
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "Aztec Code, Data Matrix and PDF417 reader: command line and camera window\n"
    " plexore reads one symbol of a chosen symbology from a picture file, or many with --json,\n"
    " and opens a small window with a live camera preview without arguments.")
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION graphics)
# OpenCV's picture reader is opened at run time for the formats the program reads without it.
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS "libopencv-imgcodecs406")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libplexore${PLEXORE_ABI_VERSION})
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "Aztec Code, Data Matrix and PDF417 reader: shared library")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libplexore-dev)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "Aztec Code, Data Matrix and PDF417 reader: header, static library, CMake and pkg-config files")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The static library needs OpenCV's core and image processing at the consumer's link.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libplexore${PLEXORE_ABI_VERSION} (= ${PROJECT_VERSION}), libopencv-core-dev, libopencv-imgproc-dev")
# No program in it: nothing for the run-time scan.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-plexore)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "Aztec Code, Data Matrix and PDF417 reader: Python 3 module\n"
    " plexore.read_barcode over NumPy pictures, plexore.load_picture, and plexore.batch on Dask.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The module is built for one interpreter version.
if(PLEXORE_PYTHON_VERSION)
  string(REPLACE "." ";" plexore_python_parts ${PLEXORE_PYTHON_VERSION})
  list(GET plexore_python_parts 0 plexore_python_major)
  list(GET plexore_python_parts 1 plexore_python_minor)
  math(EXPR plexore_python_next "${plexore_python_minor} + 1")
  set(plexore_python_abi
      "python3 (>= ${PLEXORE_PYTHON_VERSION}), python3 (<< ${plexore_python_major}.${plexore_python_next}), ")
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${plexore_python_abi}python3-numpy")
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-distributed, python3-opencv")

include(CPack)
