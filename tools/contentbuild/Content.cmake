# The `content` target: content/ in, the local cloud and the app's own folders out.
#
#   ${PROJECT_BINARY_DIR}/cloud/Package/...      what the cloud storage holds (package-relative paths)
#   ${PROJECT_BINARY_DIR}/cloud/database.json    "appstate_and", "packageversion", "testfiles"
#   ${PROJECT_BINARY_DIR}/assets/                the app's own folders: Test/, Font/, Local/UI/Utility/,
#                                                Local/UI/Title/, Local/Particle/, Local/Download/
#   ${PROJECT_BINARY_DIR}/content-state/         package numbers and versions, source hashes
#
# One custom command per output file with its sources as DEPENDS, so a change in content/ rebuilds only
# what it touches (and then the database). Sources are found by glob, re-checked at every build.

set(content_src ${PROJECT_SOURCE_DIR}/content)
set(TOLVARN_CLOUD_DIR ${PROJECT_BINARY_DIR}/cloud CACHE INTERNAL "the local cloud folder")
set(TOLVARN_ASSETS_DIR ${PROJECT_BINARY_DIR}/assets CACHE INTERNAL "the app's own folders")
set(cloud ${TOLVARN_CLOUD_DIR})
set(package ${cloud}/Package)
set(assets ${TOLVARN_ASSETS_DIR})
set(state ${PROJECT_BINARY_DIR}/content-state)
set(hashes ${state}/hashes)
set(content_outputs)
set(package_outputs)

# Package folders of the record kinds (the builder checks each output against its own table).
set(kind_folder_setting "")
set(kind_folder_hero Character/Hero)
set(kind_folder_enemy Character/Enemy)
set(kind_folder_obj Character/Obj)
set(kind_folder_skill Skill)
set(kind_folder_quest Quest)
set(kind_folder_weapon Item/Weapon)
set(kind_folder_armor Item/Armor)
set(kind_folder_parts Item/Parts)
set(kind_folder_option Item/Option)
set(kind_folder_tool Item/Tool)
set(kind_folder_shop Shop)
set(kind_folder_levelup Levelup)
set(kind_folder_element Element)
set(kind_folder_stage Stage)

# A package file: its command writes the file and the hash of its sources beside the state.
function(content_package_file rel)
  cmake_parse_arguments(arg "" "COMMENT" "COMMAND;DEPENDS" ${ARGN})
  add_custom_command(OUTPUT ${package}/${rel} ${hashes}/${rel}.hash
    COMMAND ${arg_COMMAND}
    DEPENDS ${arg_DEPENDS}
    COMMENT "content: ${rel}" VERBATIM)
  set(package_outputs ${package_outputs} ${package}/${rel} PARENT_SCOPE)
endfunction()

# A file of the app's own folders.
function(content_local_file rel)
  cmake_parse_arguments(arg "" "" "COMMAND;DEPENDS" ${ARGN})
  add_custom_command(OUTPUT ${assets}/${rel}
    COMMAND ${arg_COMMAND}
    DEPENDS ${arg_DEPENDS}
    COMMENT "content: assets/${rel}" VERBATIM)
  set(content_outputs ${content_outputs} ${assets}/${rel} PARENT_SCOPE)
endfunction()

# ---- Fonts: Debian's font files under the names the game asks for --------------------------------
file(STRINGS ${content_src}/fonts/fonts.txt font_lines REGEX "^(ttf|bmfont|art) ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${content_src}/fonts/fonts.txt)
foreach(line IN LISTS font_lines)
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words kind name)
  if(kind STREQUAL "ttf")
    set(found "")
    foreach(candidate IN LISTS words)
      if(NOT found AND EXISTS ${candidate})
        set(found ${candidate})
      endif()
    endforeach()
    if(found)
      set(font_source_${name} ${found})
      content_local_file(Font/${name} COMMAND contentbuild copy ${found} ${assets}/Font/${name} DEPENDS ${found} contentbuild)
    else()
      message(WARNING "content: no Debian font file for ${name} (tried ${words}); run scripts/install-deps.sh")
    endif()
  elseif(kind STREQUAL "art")
    set(art_font ${font_source_${name}})
  elseif(kind STREQUAL "bmfont")
    list(POP_FRONT words size from)
    set(bmfont_${name} ${size} ${from})
    set(bmfont_keys_${name} ${words})
  endif()
endforeach()

# ---- Placeholder item records: content/records/placeholders.txt, for numbers without a record of their own ---
# Each line "KIND N N-M ... : English | Japanese"; the tool writes each record and, with the tables below,
# its name and summary texts.
set(placeholder_list ${content_src}/records/placeholders.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${placeholder_list})
file(STRINGS ${placeholder_list} placeholder_lines REGEX "^[a-z]+ [0-9]")
foreach(line IN LISTS placeholder_lines)
  string(REGEX REPLACE ":.*$" "" head "${line}")
  string(STRIP "${head}" head)
  string(REPLACE " " ";" words "${head}")
  list(POP_FRONT words kind)
  foreach(word IN LISTS words)
    if(word MATCHES "^([0-9]+)-([0-9]+)$")
      set(first ${CMAKE_MATCH_1})
      set(last ${CMAKE_MATCH_2})
    else()
      set(first ${word})
      set(last ${word})
    endif()
    foreach(n RANGE ${first} ${last})
      if(NOT EXISTS ${content_src}/records/${kind}/${kind}_no${n}.xml)
        set(rel ${kind_folder_${kind}}/${kind}_no${n}.atc)
        content_package_file(${rel} COMMAND contentbuild placeholder ${placeholder_list} ${kind} ${n} ${package}/${rel}
          --hash ${hashes}/${rel}.hash DEPENDS ${placeholder_list} contentbuild)
      endif()
    endforeach()
  endforeach()
endforeach()

# ---- Localisation tables --------------------------------------------------------------------------
set(strings_sources)
foreach(lang ja en)
  set(src ${content_src}/language/${lang}.lproj/Localizable.strings)
  list(APPEND strings_sources ${src})
  set(rel Language/${lang}.lproj/Localizable.atc)
  content_package_file(${rel} COMMAND contentbuild strings ${src} ${package}/${rel} --placeholders ${placeholder_list}
    --language ${lang} --hash ${hashes}/${rel}.hash DEPENDS ${src} ${placeholder_list} contentbuild)
endforeach()

# The bitmap font carries every character the tables use, besides printable ASCII.
foreach(name IN ITEMS font_main)
  if(bmfont_${name})
    list(GET bmfont_${name} 0 size)
    list(GET bmfont_${name} 1 from)
    if(font_source_${from})
      set(chars)
      foreach(src IN LISTS strings_sources)
        list(APPEND chars --chars-from ${src})
      endforeach()
      if(bmfont_keys_${name})
        string(REPLACE ";" "," keys "${bmfont_keys_${name}}")
        list(APPEND chars --keys ${keys})
      endif()
      add_custom_command(OUTPUT ${assets}/Font/${name}.fnt ${assets}/Font/${name}.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${assets}/Font
        COMMAND artgen bmfont --font ${font_source_${from}} --size ${size} ${chars} -o ${assets}/Font/${name}
        DEPENDS ${strings_sources} ${font_source_${from}} artgen
        COMMENT "content: assets/Font/${name}.fnt" VERBATIM)
      list(APPEND content_outputs ${assets}/Font/${name}.fnt)
    endif()
  endif()
endforeach()

# ---- Game-data records: content/records/KIND/KIND_noN.xml ------------------------------------------
file(GLOB_RECURSE record_sources CONFIGURE_DEPENDS ${content_src}/records/*.xml)
include(${CMAKE_CURRENT_LIST_DIR}/lists/EnemyList.cmake)
enemy_list_generate(${content_src}/enemies/enemies.txt ${PROJECT_BINARY_DIR}/content-gen generated_records)
list(APPEND record_sources ${generated_records})
include(${CMAKE_CURRENT_LIST_DIR}/lists/SkillList.cmake)
skill_list_generate(${content_src}/skills/skills.txt ${PROJECT_BINARY_DIR}/content-gen generated_skills)
list(APPEND record_sources ${generated_skills})
include(${CMAKE_CURRENT_LIST_DIR}/lists/AttackerList.cmake)
attacker_list_generate(${content_src}/enemies/attackers.txt ${PROJECT_BINARY_DIR}/content-gen generated_attackers)
list(APPEND record_sources ${generated_attackers})
# A quest the battle list fights over is packed from its written copy instead of its source.
include(${CMAKE_CURRENT_LIST_DIR}/lists/QuestList.cmake)
quest_list_generate(${content_src}/records/quest/battles.txt ${content_src}/records/quest ${PROJECT_BINARY_DIR}/content-gen
  generated_quests)
foreach(written IN LISTS generated_quests)
  get_filename_component(name ${written} NAME)
  list(REMOVE_ITEM record_sources ${content_src}/records/quest/${name})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${content_src}/records/quest/${name})
endforeach()
list(APPEND record_sources ${generated_quests})
foreach(src IN LISTS record_sources)
  get_filename_component(name ${src} NAME_WE)
  set(kind "")
  if(name MATCHES "^(.+)_no[1-9][0-9]*$")
    set(kind ${CMAKE_MATCH_1})
  endif()
  if(NOT kind OR NOT DEFINED kind_folder_${kind})
    message(FATAL_ERROR "content: ${src} is not named KIND_noN.xml with a known kind")
  endif()
  set(folder ${kind_folder_${kind}})
  if(folder)
    set(rel ${folder}/${name}.atc)
  else()
    set(rel ${name}.atc)
  endif()
  content_package_file(${rel} COMMAND contentbuild record ${src} ${package}/${rel} --hash ${hashes}/${rel}.hash
    DEPENDS ${src} contentbuild)
endforeach()

# ---- Sprite sheets: content/art/UI/FOLDER/ui_NAME.art -----------------------------------------------
# The item sheets: content/art/Item/FOLDER/NAME.art -> Package/Item/FOLDER/NAME.plist.
file(GLOB_RECURSE sheet_sources CONFIGURE_DEPENDS ${content_src}/art/UI/*.art ${content_src}/art/Item/*.art)
foreach(src IN LISTS sheet_sources)
  file(RELATIVE_PATH rel_art ${content_src}/art ${src})
  get_filename_component(dir ${rel_art} DIRECTORY)
  get_filename_component(name ${src} NAME_WE)
  set(out ${package}/${dir}/${name})
  # A battle downloads its field's background sheets as NAME.plist and NAME.png.
  set(tex pvr.ccz)
  set(tex_flag)
  if(dir STREQUAL "UI/Map/Bg")
    set(tex png)
    set(tex_flag --png)
  endif()
  add_custom_command(OUTPUT ${out}.plist ${out}.${tex} ${hashes}/${dir}/${name}.plist.hash ${hashes}/${dir}/${name}.${tex}.hash
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package}/${dir}
    COMMAND artgen sheet ${src} -o ${out} --font ${art_font} ${tex_flag}
    COMMAND contentbuild hash ${hashes}/${dir}/${name}.plist.hash ${src} ${art_font}
    COMMAND contentbuild hash ${hashes}/${dir}/${name}.${tex}.hash ${src} ${art_font}
    DEPENDS ${src} ${art_font} artgen contentbuild
    COMMENT "content: ${dir}/${name}.plist" VERBATIM)
  list(APPEND package_outputs ${out}.plist ${out}.${tex})
  # The boot and title scenes need theirs before anything is downloaded.
  if(dir STREQUAL "UI/Utility" OR dir STREQUAL "UI/Title")
    foreach(ext plist pvr.ccz)
      content_local_file(Local/${dir}/${name}.${ext} COMMAND contentbuild copy ${out}.${ext} ${assets}/Local/${dir}/${name}.${ext}
        DEPENDS ${out}.${ext} contentbuild)
    endforeach()
  endif()
endforeach()

# ---- Loose package pictures: content/art/Package/FOLDER/NAME.art, one PNG per frame into Package/FOLDER/ ---
# (planet textures, map thumbnails: pictures the game loads by file name rather than from a sheet)
file(GLOB_RECURSE picture_sources CONFIGURE_DEPENDS ${content_src}/art/Package/*.art)
foreach(src IN LISTS picture_sources)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(RELATIVE_PATH rel_art ${content_src}/art/Package ${src})
  get_filename_component(dir ${rel_art} DIRECTORY)
  file(STRINGS ${src} picture_lines REGEX "^frame ")
  set(picture_outputs)
  set(picture_hashes)
  foreach(line IN LISTS picture_lines)
    string(REPLACE " " ";" words "${line}")
    list(GET words 1 name)
    list(APPEND picture_outputs ${package}/${dir}/${name})
    list(APPEND picture_hashes COMMAND contentbuild hash ${hashes}/${dir}/${name}.hash ${src} ${art_font})
  endforeach()
  add_custom_command(OUTPUT ${picture_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package}/${dir} ${hashes}/${dir}
    COMMAND artgen frames ${src} -o ${package}/${dir} --font ${art_font}
    ${picture_hashes}
    DEPENDS ${src} ${art_font} artgen contentbuild
    COMMENT "content: ${dir} pictures" VERBATIM)
  list(APPEND package_outputs ${picture_outputs})
endforeach()

# ---- Loose local pictures: content/art/Local/FOLDER/NAME.art, one PNG per frame into assets/Local/FOLDER/ ---
# (pictures the game loads by file name before anything is downloaded, such as the developer menus')
file(GLOB_RECURSE local_picture_sources CONFIGURE_DEPENDS ${content_src}/art/Local/*.art)
foreach(src IN LISTS local_picture_sources)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(RELATIVE_PATH rel_art ${content_src}/art ${src})
  get_filename_component(dir ${rel_art} DIRECTORY)
  file(STRINGS ${src} picture_lines REGEX "^frame ")
  set(picture_outputs)
  foreach(line IN LISTS picture_lines)
    string(REPLACE " " ";" words "${line}")
    list(GET words 1 name)
    list(APPEND picture_outputs ${assets}/${dir}/${name})
  endforeach()
  add_custom_command(OUTPUT ${picture_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${assets}/${dir}
    COMMAND artgen frames ${src} -o ${assets}/${dir} --font ${art_font}
    DEPENDS ${src} ${art_font} artgen
    COMMENT "content: ${dir} pictures" VERBATIM)
  list(APPEND content_outputs ${picture_outputs})
endforeach()

# ---- Models: content/model/NAME.txt describes Package/Model/NAME.obj -------------------------------
file(GLOB model_sources CONFIGURE_DEPENDS ${content_src}/model/*.txt)
foreach(src IN LISTS model_sources)
  get_filename_component(name ${src} NAME_WE)
  content_package_file(Model/${name}.obj COMMAND contentbuild model ${src} ${package}/Model/${name}.obj
    --hash ${hashes}/Model/${name}.obj.hash DEPENDS ${src} contentbuild)
endforeach()

# ---- Particles: local/ for the app's own folder, package/ for the cloud; textures from an art file ---
file(GLOB local_particles CONFIGURE_DEPENDS ${content_src}/particle/local/*.plist)
foreach(src IN LISTS local_particles)
  get_filename_component(name ${src} NAME)
  content_local_file(Local/Particle/${name} COMMAND contentbuild particle ${src} ${assets}/Local/Particle/${name}
    DEPENDS ${src} contentbuild)
endforeach()
file(GLOB package_particles CONFIGURE_DEPENDS ${content_src}/particle/package/*.plist)
include(${CMAKE_CURRENT_LIST_DIR}/lists/ParticleList.cmake)
particle_list_generate(${content_src}/particle/effects.txt ${PROJECT_BINARY_DIR}/content-gen generated_particles)
list(APPEND package_particles ${generated_particles})
foreach(src IN LISTS package_particles)
  get_filename_component(name ${src} NAME)
  content_package_file(Particle/${name} COMMAND contentbuild particle ${src} ${package}/Particle/${name}
    --hash ${hashes}/Particle/${name}.hash DEPENDS ${src} contentbuild)
endforeach()
set(texture_art ${content_src}/particle/textures.art)
if(EXISTS ${texture_art})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${texture_art})
  file(STRINGS ${texture_art} texture_lines REGEX "^frame ")
  set(texture_outputs)
  foreach(line IN LISTS texture_lines)
    string(REPLACE " " ";" words "${line}")
    list(GET words 1 name)
    list(APPEND texture_outputs ${assets}/Local/Particle/${name})
  endforeach()
  add_custom_command(OUTPUT ${texture_outputs}
    COMMAND artgen frames ${texture_art} -o ${assets}/Local/Particle --font ${art_font}
    DEPENDS ${texture_art} artgen
    COMMENT "content: particle textures" VERBATIM)
  list(APPEND content_outputs ${texture_outputs})
endif()

# ---- Skeletons: JSON and atlas copied, the page drawn from its art file -----------------------------
# content/skeleton/<name>.json, .atlas and .art go to the package folder of their kind (hero_no* -> Character/Hero).
file(GLOB skeleton_sources CONFIGURE_DEPENDS ${content_src}/skeleton/*.json)
foreach(src IN LISTS skeleton_sources)
  get_filename_component(name ${src} NAME_WE)
  get_filename_component(skeleton_dir ${src} DIRECTORY)
  if(name MATCHES "^hero_no")
    set(folder Character/Hero)
  elseif(name MATCHES "^enemy_no")
    set(folder Character/Enemy)
  elseif(name MATCHES "^obj_no")
    set(folder Character/Obj)
  else()
    set(folder Item/Option)
  endif()
  foreach(ext json atlas)
    add_custom_command(OUTPUT ${package}/${folder}/${name}.${ext}
      COMMAND contentbuild copy ${skeleton_dir}/${name}.${ext} ${package}/${folder}/${name}.${ext}
      DEPENDS ${skeleton_dir}/${name}.${ext} contentbuild
      COMMENT "content: ${folder}/${name}.${ext}" VERBATIM)
    list(APPEND package_outputs ${package}/${folder}/${name}.${ext})
  endforeach()
  # The page's version follows its description (a redrawn PNG need not be byte-identical).
  add_custom_command(OUTPUT ${package}/${folder}/${name}.png ${hashes}/${folder}/${name}.png.hash
    COMMAND artgen frames ${skeleton_dir}/${name}.art -o ${package}/${folder} --font ${art_font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${hashes}/${folder}
    COMMAND contentbuild hash ${hashes}/${folder}/${name}.png.hash ${skeleton_dir}/${name}.art ${art_font}
    DEPENDS ${skeleton_dir}/${name}.art ${art_font} artgen contentbuild
    COMMENT "content: ${folder}/${name}.png" VERBATIM)
  list(APPEND package_outputs ${package}/${folder}/${name}.png)
endforeach()

# ---- Stamped skeletons: one "body" line of content/skeleton/bodies.txt each -----------------------------
# The skeleton maker writes the JSON, atlas and page art into the build tree; they then go the way of the
# hand-written ones. A new line reconfigures (the list is a configure dependency).
set(body_list ${content_src}/skeleton/bodies.txt)
if(EXISTS ${body_list})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${body_list})
  set(stamped ${PROJECT_BINARY_DIR}/skeleton-stamped)
  file(STRINGS ${body_list} body_lines REGEX "^body ")
  foreach(line IN LISTS body_lines)
    string(REGEX REPLACE "^body +([^ ]+) .*" "\\1" name "${line}")
    if(name MATCHES "^hero_no")
      set(folder Character/Hero)
    elseif(name MATCHES "^enemy_no")
      set(folder Character/Enemy)
    elseif(name MATCHES "^obj_no")
      set(folder Character/Obj)
    else()
      set(folder Item/Option)
    endif()
    add_custom_command(OUTPUT ${stamped}/${name}.json ${stamped}/${name}.atlas ${stamped}/${name}.art
      COMMAND skelmaker ${body_list} ${name} ${stamped}
      DEPENDS ${body_list} skelmaker
      COMMENT "content: stamping ${name}" VERBATIM)
    foreach(ext json atlas)
      add_custom_command(OUTPUT ${package}/${folder}/${name}.${ext} ${hashes}/${folder}/${name}.${ext}.hash
        COMMAND contentbuild copy ${stamped}/${name}.${ext} ${package}/${folder}/${name}.${ext}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${hashes}/${folder}
        COMMAND contentbuild hash ${hashes}/${folder}/${name}.${ext}.hash ${stamped}/${name}.${ext}
        DEPENDS ${stamped}/${name}.${ext} contentbuild
        COMMENT "content: ${folder}/${name}.${ext}" VERBATIM)
      list(APPEND package_outputs ${package}/${folder}/${name}.${ext})
    endforeach()
    add_custom_command(OUTPUT ${package}/${folder}/${name}.png ${hashes}/${folder}/${name}.png.hash
      COMMAND artgen frames ${stamped}/${name}.art -o ${package}/${folder} --font ${art_font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${hashes}/${folder}
      COMMAND contentbuild hash ${hashes}/${folder}/${name}.png.hash ${stamped}/${name}.art ${art_font}
      DEPENDS ${stamped}/${name}.art ${art_font} artgen contentbuild
      COMMENT "content: ${folder}/${name}.png" VERBATIM)
    list(APPEND package_outputs ${package}/${folder}/${name}.png)
  endforeach()
endif()

# ---- Download manifests ----------------------------------------------------------------------------
file(GLOB manifest_sources CONFIGURE_DEPENDS ${content_src}/download/*.xml)
foreach(src IN LISTS manifest_sources)
  get_filename_component(name ${src} NAME)
  content_local_file(Local/Download/${name} COMMAND contentbuild manifest ${src} ${assets}/Local/Download/${name}
    DEPENDS ${src} contentbuild)
endforeach()

# ---- Sounds: one line of the sound list per file ----------------------------------------------------
set(sound_list ${content_src}/sound/sounds.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sound_list})
file(STRINGS ${sound_list} sound_lines REGEX "^(bgm|se) [0-9]+ ")
foreach(line IN LISTS sound_lines)
  string(REGEX MATCH "^(bgm|se) ([0-9]+)" _ "${line}")
  set(kind ${CMAKE_MATCH_1})
  set(n ${CMAKE_MATCH_2})
  if(kind STREQUAL "bgm")
    set(rel Sound/BGM/bgm_no${n}.ogg)
  else()
    set(rel Sound/SE/se_no${n}.ogg)
  endif()
  content_package_file(${rel} COMMAND contentbuild sound ${sound_list} ${kind} ${n} ${package}/${rel}
    --hash ${hashes}/${rel}.hash DEPENDS ${sound_list} contentbuild)
endforeach()

# ---- Sounds the app carries itself: content/sound/bundled.txt, copies of the package's files -------------
set(bundled_list ${content_src}/sound/bundled.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${bundled_list})
file(STRINGS ${bundled_list} bundled_lines REGEX "^[A-Za-z]")
foreach(line IN LISTS bundled_lines)
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words folder kind)
  foreach(n IN LISTS words)
    if(kind STREQUAL "bgm")
      set(rel Sound/BGM/bgm_no${n}.ogg)
    else()
      set(rel Sound/SE/se_no${n}.ogg)
    endif()
    get_filename_component(name ${rel} NAME)
    content_local_file(${folder}/${name} COMMAND contentbuild copy ${package}/${rel} ${assets}/${folder}/${name}
      DEPENDS ${package}/${rel} contentbuild)
  endforeach()
endforeach()

# ---- The database document, after every package file -----------------------------------------------
file(MAKE_DIRECTORY ${assets}/Test ${state})
set(db_template ${content_src}/cloud/database.template.json)
add_custom_command(OUTPUT ${cloud}/database.json
  COMMAND contentbuild database --template ${db_template} --cloud ${cloud} --state ${state}/packages.json --hashes ${hashes}
  DEPENDS ${package_outputs} ${db_template} contentbuild
  COMMENT "content: database.json" VERBATIM)

add_custom_target(content ALL DEPENDS ${content_outputs} ${package_outputs} ${cloud}/database.json)

# ---- The content check (make test): every required name is in the built content ---------------------
# Tests are switched on at the top after the tools are read, so the tests are added there at its end.
function(content_add_tests contentbuild_exe required assets cloud hashes missing_list)
  add_test(NAME content_check COMMAND ${contentbuild_exe} check --required ${required} --assets ${assets}
           --cloud ${cloud} --hashes ${hashes})
  # The check itself must name what is missing, not merely fail.
  add_test(NAME content_check_reports_missing
    COMMAND ${contentbuild_exe} check --required ${missing_list} --assets ${assets} --cloud ${cloud})
  set_tests_properties(content_check_reports_missing PROPERTIES PASS_REGULAR_EXPRESSION
    "missing: frame ui_utility_no_such_frame.png in sheet ui_utility.*missing: record weapon_no999.atc.*missing: text no_such_key in English.*missing: sound se_no74.ogg")
endfunction()
if(TOLVARN_BUILD_TESTS)
  # Deferred arguments are read when the call runs, so the values are written into the call now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL content_add_tests
    [[$<TARGET_FILE:contentbuild>]] [[${content_src}/required.txt]] [[${assets}]] [[${cloud}]] [[${hashes}]]
    [[${CMAKE_CURRENT_SOURCE_DIR}/testdata/required_missing.txt]])")
endif()
