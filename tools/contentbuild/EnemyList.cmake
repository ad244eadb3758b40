# The sample enemies that differ only in size, colour and a few numbers are written from one line each of
# content/enemies/enemies.txt: their record, their skeleton (a body bone with idle, walk and down) and the
# art of its page. The files are made at configure time under the build tree and only rewritten when their
# text changes, so the usual record and skeleton rules pick them up like hand-written sources.
#
#   enemy NO WIDTH HEIGHT FILL HP ATK DEF BOSS_X BOSS_SCALE NAME_KEY   # comment (after a blank)
#
# The number's caption is drawn on the body. They carry the sample weapon and armour 2: without equipment
# records a character has no status and would die as soon as it is staged.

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

# Reads list_file and writes the generated sources into out_dir/records/enemy and out_dir/skeleton; sets
# out_records and out_skeletons to the record files and the skeleton .json files written.
function(enemy_list_generate list_file out_dir out_records out_skeletons)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines REGEX "^enemy ")
  file(MAKE_DIRECTORY ${out_dir}/records/enemy ${out_dir}/skeleton)
  set(records)
  set(skeletons)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+#[ \t].*$" "" line "${line}")  # "# " starts a comment; "#rrggbb" is a colour
    string(STRIP "${line}" line)
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(LENGTH words count)
    if(NOT count EQUAL 11)
      message(FATAL_ERROR "content: ${list_file}: a line needs 11 words: ${line}")
    endif()
    list(GET words 1 no)
    list(GET words 2 w)
    list(GET words 3 h)
    list(GET words 4 fill)
    list(GET words 5 hp)
    list(GET words 6 atk)
    list(GET words 7 def)
    list(GET words 8 boss_x)
    list(GET words 9 boss_scale)
    list(GET words 10 name_key)
    set(name enemy_no${no})
    math(EXPR half "${h} / 2")
    math(EXPR lie "${h} / 2 - 10")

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
    enemy_list_write(${out_dir}/skeleton/${name}.json
"{
  \"skeleton\": { \"spine\": \"3.6.53\", \"width\": ${w}, \"height\": ${h} },
  \"bones\": [ { \"name\": \"root\" }, { \"name\": \"body\", \"parent\": \"root\", \"y\": ${half} } ],
  \"slots\": [ { \"name\": \"body\", \"bone\": \"body\", \"attachment\": \"body\" } ],
  \"skins\": { \"default\": { \"body\": { \"body\": { \"width\": ${w}, \"height\": ${h} } } } },
  \"animations\": {
    \"idle\": { \"bones\": { \"body\": { \"scale\": [
      { \"time\": 0, \"x\": 1, \"y\": 1 }, { \"time\": 0.7, \"x\": 1.03, \"y\": 0.97 }, { \"time\": 1.4, \"x\": 1, \"y\": 1 } ] } } },
    \"walk\": { \"bones\": { \"body\": { \"translate\": [
      { \"time\": 0, \"y\": 0 }, { \"time\": 0.25, \"y\": 6 }, { \"time\": 0.5, \"y\": 0 } ] } } },
    \"down\": { \"bones\": { \"body\": {
      \"rotate\": [ { \"time\": 0, \"angle\": 90 }, { \"time\": 1, \"angle\": 90 } ],
      \"translate\": [ { \"time\": 0, \"y\": -${lie} }, { \"time\": 1, \"y\": -${lie} } ] } } }
  }
}
")
    enemy_list_write(${out_dir}/skeleton/${name}.atlas
"${name}.png
size: ${w},${h}
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: ${w}, ${h}
  orig: ${w}, ${h}
  offset: 0, 0
  index: -1
")
    enemy_list_write(${out_dir}/skeleton/${name}.art
"# Written from content/enemies/enemies.txt.
frame ${name}.png ${w} ${h} rect fill=#00000000
part 0 0 ${w} ${h} button fill=${fill} border=#ffffff border_width=4 radius=18 caption=E${no} caption_size=24
")
    list(APPEND records ${out_dir}/records/enemy/${name}.xml)
    list(APPEND skeletons ${out_dir}/skeleton/${name}.json)
  endforeach()
  set(${out_records} ${records} PARENT_SCOPE)
  set(${out_skeletons} ${skeletons} PARENT_SCOPE)
endfunction()
