# The sample enemies that fight with their own attack lists get their records from a few lines each of
# content/enemies/attackers.txt (their skeletons are stamped from content/skeleton/bodies.txt). As with
# the plain enemies, the records are written at configure time under the build tree, and only rewritten
# when their text changes.
#
#   attacker NO WIDTH HEIGHT HP ATK DEF CYC RANGE NAME_KEY
#   attack NO ANIME SKILL START WAIT ADDSELF DURATION OFFSET_X OFFSET_Y VECTOR_X VECTOR_Y ANGLE FIXSKILL
#   action TYPE NO RATE VALUE
#   scale RATE MIN MAX POWER
#
# The attack, action and scale lines belong to the attacker line above them. "# " starts a comment.

# enemy_list_write comes from EnemyList.cmake, which Content.cmake includes first.

# Splits one list line into its words; fails unless it has count words.
function(attacker_words line count out)
  string(REGEX REPLACE "[ \t]+#[ \t].*$" "" line "${line}")
  string(STRIP "${line}" line)
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(LENGTH words n)
  if(NOT n EQUAL count)
    message(FATAL_ERROR "content: attackers.txt: a line needs ${count} words: ${line}")
  endif()
  set(${out} ${words} PARENT_SCOPE)
endfunction()

# Reads list_file and writes the records into out_dir/records/enemy; sets out_records to the files.
function(attacker_list_generate list_file out_dir out_records)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines REGEX "^(attacker|attack|action|scale) ")
  file(MAKE_DIRECTORY ${out_dir}/records/enemy)
  set(records)
  set(no "")
  list(APPEND lines "attacker-end")
  foreach(line IN LISTS lines)
    if(line MATCHES "^attacker")
      if(NOT no STREQUAL "")
        set(name enemy_no${no})
        enemy_list_write(${out_dir}/records/enemy/${name}.xml
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!-- Written from content/enemies/attackers.txt. -->
<root no=\"${no}\">
  <cm name=\"${key}\" summary=\"${key}\"/>
  <char image=\"spine\" level=\"1\" element=\"0\">
    <status hp=\"${hp}\" atk=\"${atk}\" def=\"${def}\" en=\"0\"/>
    <growth hp=\"1.0\" atk=\"0.2\" def=\"0.2\" en=\"0\"/>
    <weapon no=\"2\"/>
    <armor no=\"2\"/>
    <hitbox width=\"${w}\" height=\"${h}\" rate=\"1.0\" offsetX=\"0\" offsetY=\"0\"/>
  </char>
  <enemy exp=\"6\" gold=\"12\" category=\"walk\" heightMax=\"0\" heightMin=\"0\" speed=\"60\" speedRand=\"10\">
    <actions cyc=\"${cyc}\" cycRand=\"0.5\" range=\"${range}\" rangeRand=\"40\">
${actions}    </actions>
${scales}${attacks}  </enemy>
</root>
")
        list(APPEND records ${out_dir}/records/enemy/${name}.xml)
      endif()
      if(line STREQUAL "attacker-end")
        break()
      endif()
      attacker_words("${line}" 10 words)
      list(GET words 1 no)
      list(GET words 2 w)
      list(GET words 3 h)
      list(GET words 4 hp)
      list(GET words 5 atk)
      list(GET words 6 def)
      list(GET words 7 cyc)
      list(GET words 8 range)
      list(GET words 9 key)
      set(actions "")
      set(scales "")
      set(attacks "")
    elseif(no STREQUAL "")
      message(FATAL_ERROR "content: attackers.txt: a line before the first attacker: ${line}")
    elseif(line MATCHES "^attack ")
      attacker_words("${line}" 14 a)
      list(GET a 1 ano)
      list(GET a 2 anime)
      list(GET a 3 skill)
      list(GET a 4 start)
      list(GET a 5 wait)
      list(GET a 6 self)
      list(GET a 7 duration)
      list(GET a 8 ox)
      list(GET a 9 oy)
      list(GET a 10 vx)
      list(GET a 11 vy)
      list(GET a 12 angle)
      list(GET a 13 fix)
      string(APPEND attacks
"    <attack no=\"${ano}\" anime=\"${anime}\" type=\"quick\" start=\"${start}\" wait=\"${wait}\" addSelf=\"${self}\" fixSkill=\"${fix}\" skill=\"${skill}\" element=\"0\">
      <motions duration=\"${duration}\" offsetX=\"${ox}\" offsetY=\"${oy}\" vectorX=\"${vx}\" vectorY=\"${vy}\" angle=\"${angle}\"/>
    </attack>
")
    elseif(line MATCHES "^action ")
      attacker_words("${line}" 5 a)
      list(GET a 1 type)
      list(GET a 2 ano)
      list(GET a 3 rate)
      list(GET a 4 value)
      string(APPEND actions "      <action type=\"${type}\" no=\"${ano}\" rate=\"${rate}\" value=\"${value}\"/>\n")
    else()
      attacker_words("${line}" 5 a)
      list(GET a 1 rate)
      list(GET a 2 min)
      list(GET a 3 max)
      list(GET a 4 power)
      string(APPEND scales "    <scale rate=\"${rate}\" min=\"${min}\" max=\"${max}\" power=\"${power}\"/>\n")
    endif()
  endforeach()
  set(${out_records} ${records} PARENT_SCOPE)
endfunction()
