# Unity builds: the engine's layers, the game's libraries, its program and the
# tools compile their files several to a unit. Most of a file's compile at -O1
# is the headers it shares with its neighbours (the standard library, the
# engine's scene, Box2D); a unit of several files reads them once.
#
# Included from the top folder once every target exists. Names a file keeps
# to itself (anonymous namespaces, static helpers) meet the other files of
# its unit: they stay distinct per file. GX_UNITY_BUILD=OFF compiles every
# file alone, as the format and tidy checks do.

set(GX_UNITY_BATCH_SIZE 16 CACHE STRING "Files per unit of the unity build")

set(GX_UNITY_TARGETS zombiehunt_platform game gx_local_http gameserver resgen)
foreach(layer math base system files network audio renderer scene actions text ui platform)
  list(APPEND GX_UNITY_TARGETS gx_${layer})
endforeach()
foreach(layer core catalogues data services ui world level scenes)
  list(APPEND GX_UNITY_TARGETS zh_${layer})
endforeach()

foreach(target ${GX_UNITY_TARGETS})
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GX_UNITY_BATCH_SIZE})
  endif()
endforeach()
