# Settings every target of ours shares: strict string handling, so no Japanese text is
# ever converted silently through Latin-1, and warnings that catch real mistakes.
function(hozonix_target_defaults target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_CAST_FROM_BYTEARRAY
        QT_NO_URL_CAST_FROM_STRING
        QT_USE_QSTRINGBUILDER
        QT_NO_KEYWORDS
    )
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# One static library per layer, named hozonix_<layer>, with its folder as include root.
# MAY_INCLUDE names the folders the layer's quoted includes may begin with; the build stops on any
# other (cmake/CheckLayerIncludes.cmake), and with QT_AND_STANDARD_ONLY on an angle include of
# anything but Qt, QCoro and the standard library.
function(hozonix_layer_library target)
    cmake_parse_arguments(ARG "QT_AND_STANDARD_ONLY" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;MAY_INCLUDE" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/app)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    hozonix_target_defaults(${target})
    if(ARG_MAY_INCLUDE)
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp)
        list(JOIN ARG_MAY_INCLUDE "|" allowed)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_CURRENT_SOURCE_DIR} -DALLOWED=${allowed}
                    -DQT_AND_STANDARD_ONLY=${ARG_QT_AND_STANDARD_ONLY} -DSTAMP=${stamp}
                    -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
            DEPENDS ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
            COMMENT "Checking the includes of ${target}"
            VERBATIM)
        add_custom_target(${target}_includes DEPENDS ${stamp})
        add_dependencies(${target} ${target}_includes)
    endif()
endfunction()

# A module of the program (data/<name>.so beside it) that the app loads on first use, so that the
# program starts without the module's large libraries.
function(hozonix_module target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${HOZONIX_MODULE_DIR})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    # Every shared object of the package names libc, even one that calls it only through Qt. (In
    # the fuzzing build clang's sanitizer runtime lives in the program, not in the module.)
    if(NOT HOZONIX_FUZZ)
        target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--no-as-needed)
    endif()
    hozonix_target_defaults(${target})
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/hozonix/data)
endfunction()
