# The sample enemies that differ only in a few numbers get their records from one line each of
# content/enemies/enemies.txt (their skeletons are stamped from content/skeleton/bodies.txt). The records
# are written at configure time under the build tree and only rewritten when their text changes, so the
# usual record rule picks them up like hand-written sources.
#
#   enemy NO WIDTH HEIGHT HP ATK DEF BOSS_X BOSS_SCALE NAME_KEY   # comment (after a blank)
#
# WIDTH and HEIGHT are the hit box. They carry the sample weapon and armour 2: without equipment records a
# character has no status and would die as soon as it is staged.

# Writes text to path unless the file already holds exactly that text.
function(enemy_list_write path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

# Reads list_file and writes the generated records into out_dir/records/enemy; sets out_records to the
# record files written.
function(enemy_list_generate list_file out_dir out_records)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines REGEX "^enemy ")
  file(MAKE_DIRECTORY ${out_dir}/records/enemy)
  set(records)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+#[ \t].*$" "" line "${line}")  # "# " starts a comment; "#rrggbb" is a colour
    string(STRIP "${line}" line)
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(LENGTH words count)
    if(NOT count EQUAL 10)
      message(FATAL_ERROR "content: ${list_file}: a line needs 10 words: ${line}")
    endif()
    list(GET words 1 no)
    list(GET words 2 w)
    list(GET words 3 h)
    list(GET words 4 hp)
    list(GET words 5 atk)
    list(GET words 6 def)
    list(GET words 7 boss_x)
    list(GET words 8 boss_scale)
    list(GET words 9 name_key)
    set(name enemy_no${no})

    enemy_list_write(${out_dir}/records/enemy/${name}.xml
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!-- Written from content/enemies/enemies.txt. -->
<root no=\"${no}\">
  <cm name=\"${name_key}\" summary=\"${name_key}\"/>
  <char image=\"spine\" level=\"1\" element=\"0\">
    <status hp=\"${hp}\" atk=\"${atk}\" def=\"${def}\" en=\"0\"/>
    <growth hp=\"1.0\" atk=\"0.2\" def=\"0.2\" en=\"0\"/>
    <weapon no=\"2\"/>
    <armor no=\"2\"/>
    <hitbox width=\"${w}\" height=\"${h}\" rate=\"1.0\" offsetX=\"0\" offsetY=\"0\"/>
  </char>
  <enemy exp=\"5\" gold=\"10\" category=\"walk\" heightMax=\"0\" heightMin=\"0\" speed=\"60\" speedRand=\"10\">
    <boss bgm=\"8\" posX=\"${boss_x}\" posY=\"150\" scale=\"${boss_scale}\">
      <actions cyc=\"3.0\" cycRand=\"1.0\"/>
    </boss>
    <actions cyc=\"3.0\" cycRand=\"1.0\" range=\"200\" rangeRand=\"50\"/>
  </enemy>
</root>
")
    list(APPEND records ${out_dir}/records/enemy/${name}.xml)
  endforeach()
  set(${out_records} ${records} PARENT_SCOPE)
endfunction()
