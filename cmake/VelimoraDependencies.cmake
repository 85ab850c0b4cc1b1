# Libraries from the system's packages, wrapped in Velimora:: targets.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(CURL REQUIRED)
find_package(Cups REQUIRED)
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc dnn objdetect)

pkg_check_modules(LIBRAW REQUIRED IMPORTED_TARGET libraw_r)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)

add_library(Velimora::opencv INTERFACE IMPORTED)
target_link_libraries(Velimora::opencv INTERFACE ${OpenCV_LIBS})
target_include_directories(Velimora::opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS})

add_library(Velimora::codecs INTERFACE IMPORTED)
target_link_libraries(Velimora::codecs INTERFACE PNG::PNG JPEG::JPEG TIFF::TIFF
  PkgConfig::LIBRAW PkgConfig::OPENJP2 PkgConfig::EXIV2 PkgConfig::LCMS2)
# stb_image ships as a header in /usr/include/stb
target_include_directories(Velimora::codecs SYSTEM INTERFACE /usr/include/stb)

find_library(POTRACE_LIBRARY potrace REQUIRED)
add_library(Velimora::potrace INTERFACE IMPORTED)
target_link_libraries(Velimora::potrace INTERFACE ${POTRACE_LIBRARY})

# CImg is header only; keep it away from X11 and threads of its own.
add_library(Velimora::cimg INTERFACE IMPORTED)
target_compile_definitions(Velimora::cimg INTERFACE cimg_display=0 cimg_use_openmp=0)

add_library(Velimora::gl INTERFACE IMPORTED)
target_link_libraries(Velimora::gl INTERFACE PkgConfig::EGL PkgConfig::GL)

add_library(Velimora::plist INTERFACE IMPORTED)
target_link_libraries(Velimora::plist INTERFACE PkgConfig::PLIST)

# Printing: jobs go to the CUPS scheduler.
add_library(Velimora::cups INTERFACE IMPORTED)
target_link_libraries(Velimora::cups INTERFACE Cups::Cups)

add_library(Velimora::sqlite INTERFACE IMPORTED)
target_link_libraries(Velimora::sqlite INTERFACE PkgConfig::SQLITE3)

# Outside XML is parsed with expat, made for hostile input.
find_package(EXPAT REQUIRED)
add_library(Velimora::xml INTERFACE IMPORTED)
target_link_libraries(Velimora::xml INTERFACE EXPAT::EXPAT)
