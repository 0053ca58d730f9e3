# Precompiled headers: most of a compile at -O0 or -O1 is spent reading the
# same headers (the standard library, the engine's scene, Box2D, GoogleTest)
# again for every file. Each target below compiles them once.
#
# Included from the top folder once every target exists. Each layer of the
# engine may include only the layers below it, so its headers are the
# standard library's alone; the game and its tests take the engine's scene
# and Box2D too, and the tests GoogleTest.
#
# The headers are included ahead of every file of a target, so a file that
# forgets an include still compiles here: GX_PRECOMPILED_HEADERS=OFF builds
# without them (a check of the includes).

set(GX_PCH_STANDARD
  <algorithm> <array> <cmath> <cstdint> <cstdlib> <functional> <map> <memory> <set> <string>
  <unordered_map> <utility> <vector>)
set(GX_PCH_GAME
  ${GX_PCH_STANDARD}
  <box2d/box2d.h>
  [["engine/scene/Director.h"]] [["engine/scene/Node.h"]] [["engine/scene/Scene.h"]]
  [["engine/scene/Sprite.h"]] [["engine/scene/Layer.h"]] [["engine/scene/SpriteFrameCache.h"]]
  [["engine/base/Value.h"]] [["engine/actions/ActionInterval.h"]] [["engine/actions/ActionInstant.h"]]
  [["engine/actions/ActionEase.h"]])
set(GX_PCH_TESTS ${GX_PCH_GAME} <gtest/gtest.h>)

function(gx_precompile target)
  if(TARGET ${target})
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The layers' header is the standard library's alone and their flags are the
# same, so the bottom layer compiles it and the others reuse it (one compile
# instead of one per layer: seconds each on two cores).
gx_precompile(gx_math ${GX_PCH_STANDARD})
foreach(layer base system files network audio renderer scene actions text ui platform)
  if(TARGET gx_${layer})
    target_precompile_headers(gx_${layer} REUSE_FROM gx_math)
  endif()
endforeach()
gx_precompile(zh_core ${GX_PCH_GAME})
foreach(layer catalogues data services ui world level scenes)
  if(TARGET zh_${layer})
    target_precompile_headers(zh_${layer} REUSE_FROM zh_core)
  endif()
endforeach()
# The test programs and their helper libraries are compiled with the same
# flags, so they share the helpers' header (one compile instead of one per
# program).
if(TARGET gx_test_support)
  gx_precompile(gx_test_support ${GX_PCH_TESTS})
  get_property(test_targets DIRECTORY ${PROJECT_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${test_targets})
    get_property(type TARGET ${target} PROPERTY TYPE)
    if(NOT target STREQUAL "gx_test_support" AND type MATCHES "EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY")
      target_precompile_headers(${target} REUSE_FROM gx_test_support)
    endif()
  endforeach()
endif()
