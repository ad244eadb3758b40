# The skill records of the attack patterns differ only in a few numbers; each is one line of
# content/skills/skills.txt. Written at configure time under the build tree, and only rewritten when their
# text changes, so the usual record rule picks them up like hand-written sources.
#
#   skill NO IMAGE BODY DURATION HIT SE HP ATK WIDTH HEIGHT ELEMENT NAME_KEY   # comment (after a blank)

include(${CMAKE_CURRENT_LIST_DIR}/EnemyList.cmake)  # enemy_list_write: write only on change

# Reads list_file and writes the records into out_dir/records/skill; sets out_records to the files written.
function(skill_list_generate list_file out_dir out_records)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines REGEX "^skill ")
  file(MAKE_DIRECTORY ${out_dir}/records/skill)
  set(records)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+#[ \t].*$" "" line "${line}")
    string(STRIP "${line}" line)
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(LENGTH words count)
    if(NOT count EQUAL 13)
      message(FATAL_ERROR "content: ${list_file}: a line needs 13 words: ${line}")
    endif()
    list(GET words 1 no)
    list(GET words 2 image)
    list(GET words 3 body)
    list(GET words 4 duration)
    list(GET words 5 hit)
    list(GET words 6 se)
    list(GET words 7 hp)
    list(GET words 8 atk)
    list(GET words 9 w)
    list(GET words 10 h)
    list(GET words 11 element)
    list(GET words 12 name_key)
    set(name skill_no${no})
    if(EXISTS ${PROJECT_SOURCE_DIR}/content/records/skill/${name}.xml)
      message(FATAL_ERROR "content: ${list_file}: ${name} also has a hand-written record")
    endif()
    enemy_list_write(${out_dir}/records/skill/${name}.xml
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!-- Written from content/skills/skills.txt. -->
<root no=\"${no}\">
  <cm name=\"${name_key}\" summary=\"${name_key}\"/>
  <skill image=\"${image}\" name=\"${body}\" relative=\"false\" start=\"0.0\" wait=\"0.0\" duration=\"${duration}\" hit=\"${hit}\"
         direct=\"false\" seEnd=\"false\" se=\"${se}\" kind=\"shot\" element=\"${element}\" snap=\"false\" color=\"false\">
    <status hp=\"${hp}\" atk=\"${atk}\" def=\"0\" en=\"0\"/>
    <rate hp=\"1.0\" atk=\"1.0\" def=\"1.0\" en=\"1.0\"/>
    <hitbox width=\"${w}\" height=\"${h}\" rate=\"1.0\" offsetX=\"0\" offsetY=\"0\"/>
  </skill>
</root>
")
    list(APPEND records ${out_dir}/records/skill/${name}.xml)
  endforeach()
  set(${out_records} ${records} PARENT_SCOPE)
endfunction()
