# Every third-party library, found once. Targets:
#   SDL2::SDL2  SDL2_mixer::SDL2_mixer  Bullet::Bullet  Recast::Recast Recast::Detour
#   Recast::DetourCrowd  PkgConfig::IMGUI  nlohmann_json::nlohmann_json  Freetype::Freetype
#   glm::glm  PkgConfig::STB  GTest::*  benchmark::benchmark
#   Dice::Json (nlohmann_json with the project's JSON defines)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# Bullet: Debian's CMake config is broken, so go through pkg-config (float build).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(Bullet::Bullet ALIAS PkgConfig::BULLET)

# Recast/Detour ship no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  add_library(Recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(Recast::${lib} PROPERTIES
    IMPORTED_LOCATION ${${lib}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()
set_property(TARGET Recast::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES Recast::Detour)

if(DICE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(DICE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# glm's extension headers (quaternions, transforms) everywhere. glm types keep their trivial
# constructors: values are initialised where they are declared (GLM_FORCE_CTOR_INIT would make
# every vector and matrix non-trivially copyable, and g++ 12 vectorises the copy loops the
# standard algorithms run for such types as if neighbouring elements could not overlap).
add_compile_definitions(GLM_ENABLE_EXPERIMENTAL)

# JSON errors carry their JSON path in debug builds. The define changes the layout of the JSON
# value, so it travels with the library to every target that uses it, directly or through our
# libraries; a build folder has one configuration, so all of them agree. The shipped build leaves
# it out: it keeps a parent pointer per value up to date on every insertion.
add_library(dice_json INTERFACE)
target_link_libraries(dice_json INTERFACE nlohmann_json::nlohmann_json)
target_compile_definitions(dice_json INTERFACE $<$<CONFIG:Debug>:JSON_DIAGNOSTICS=1>)
add_library(Dice::Json ALIAS dice_json)
