# Plain emitters that differ only in a few numbers are one line each of content/particle/effects.txt,
# written as property lists at configure time under the build tree (only rewritten when their text
# changes), so the usual particle rule picks them up like hand-written ones.
#
#   particle NAME DURATION LIFE SPEED SPREAD SIZE #RRGGBB MAX TEXTURE   # comment (after a blank)
#   DURATION -1 emits until removed; SPREAD is the angle variance in degrees; TEXTURE a particle_*.png.

include(${CMAKE_CURRENT_LIST_DIR}/EnemyList.cmake)  # enemy_list_write: write only on change

# Reads list_file and writes out_dir/particle/NAME.plist; sets out_files to the files written.
function(particle_list_generate list_file out_dir out_files)
  set(files)
  if(NOT EXISTS ${list_file})
    set(${out_files} "" PARENT_SCOPE)
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines REGEX "^particle ")
  file(MAKE_DIRECTORY ${out_dir}/particle)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+#[ \t].*$" "" line "${line}")
    string(STRIP "${line}" line)
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(LENGTH words count)
    if(NOT count EQUAL 10)
      message(FATAL_ERROR "content: ${list_file}: a line needs 10 words: ${line}")
    endif()
    list(GET words 1 name)
    list(GET words 2 duration)
    list(GET words 3 life)
    list(GET words 4 speed)
    list(GET words 5 spread)
    list(GET words 6 size)
    list(GET words 7 colour)
    list(GET words 8 max)
    list(GET words 9 texture)
    if(NOT colour MATCHES "^#([0-9a-fA-F][0-9a-fA-F])([0-9a-fA-F][0-9a-fA-F])([0-9a-fA-F][0-9a-fA-F])$")
      message(FATAL_ERROR "content: ${list_file}: not a colour: ${colour}")
    endif()
    set(channels)
    foreach(hex ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
      math(EXPR v "0x${hex} * 1000 / 255")
      if(v LESS 10)
        set(v "00${v}")
      elseif(v LESS 100)
        set(v "0${v}")
      endif()
      string(REGEX REPLACE "^(.*)(...)$" "\\1.\\2" v "${v}")
      if(v MATCHES "^\\.")
        set(v "0${v}")
      endif()
      list(APPEND channels ${v})
    endforeach()
    list(GET channels 0 red)
    list(GET channels 1 green)
    list(GET channels 2 blue)
    if(EXISTS ${PROJECT_SOURCE_DIR}/content/particle/package/${name}.plist)
      message(FATAL_ERROR "content: ${list_file}: ${name} also has a hand-written property list")
    endif()
    set(keys
      angle real 90  angleVariance real ${spread}  blendFuncDestination integer 1  blendFuncSource integer 770
      duration real ${duration}  emitterType integer 0
      finishColorAlpha real 0.0  finishColorBlue real ${blue}  finishColorGreen real ${green}  finishColorRed real ${red}
      finishColorVarianceAlpha real 0.0  finishColorVarianceBlue real 0.0  finishColorVarianceGreen real 0.0
      finishColorVarianceRed real 0.0  finishParticleSize real 0  gravityx real 0  gravityy real 0
      maxParticles integer ${max}  particleLifespan real ${life}  particleLifespanVariance real 0.1
      sourcePositionVariancex real 8  sourcePositionVariancey real 8  sourcePositionx real 0.0
      sourcePositiony real 0.0  speed real ${speed}  speedVariance real 20
      startColorAlpha real 1.0  startColorBlue real ${blue}  startColorGreen real ${green}  startColorRed real ${red}
      startColorVarianceAlpha real 0.0  startColorVarianceBlue real 0.05  startColorVarianceGreen real 0.05
      startColorVarianceRed real 0.05  startParticleSize real ${size}  startParticleSizeVariance real 4.0
      textureFileName string ${texture})
    set(body "")
    list(LENGTH keys n)
    math(EXPR last "${n} - 1")
    foreach(i RANGE 0 ${last} 3)
      math(EXPR j "${i} + 1")
      math(EXPR k "${i} + 2")
      list(GET keys ${i} key)
      list(GET keys ${j} type)
      list(GET keys ${k} value)
      string(APPEND body "    <key>${key}</key>\n    <${type}>${value}</${type}>\n")
    endforeach()
    set(path ${out_dir}/particle/${name}.plist)
    enemy_list_write(${path}
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<!-- Written from content/particle/effects.txt. -->
<plist version=\"1.0\">
<dict>
${body}</dict>
</plist>
")
    list(APPEND files ${path})
  endforeach()
  set(${out_files} ${files} PARENT_SCOPE)
endfunction()
