# The code page tables of the contacts readers, made at build time from the C library's
# charmaps (Debian package locales) by contacts/charset_tables.sh.
set(MARLDEX_CHARMAPS /usr/share/i18n/charmaps CACHE PATH "glibc charmaps (Debian package locales)")
set(MARLDEX_CHARSETS
    CP1250 CP1251 CP1253 CP1254 CP1255 CP1256 CP1257 CP1258
    ISO-8859-2 ISO-8859-3 ISO-8859-4 ISO-8859-5 ISO-8859-6 ISO-8859-7 ISO-8859-8 ISO-8859-9
    ISO-8859-10 ISO-8859-13 ISO-8859-14 ISO-8859-15 ISO-8859-16
    KOI8-R KOI8-U IBM437 IBM850 IBM852 IBM855 IBM866 MACINTOSH TIS-620
    WINDOWS-31J EUC-JP GBK BIG5 CP949)

# Sets var to the generated source, made by a rule of the calling project.
function(marldex_charset_tables var top)
    set(charmaps "")
    foreach(name ${MARLDEX_CHARSETS})
        if(NOT EXISTS ${MARLDEX_CHARMAPS}/${name}.gz)
            message(FATAL_ERROR "no charmap ${MARLDEX_CHARMAPS}/${name}.gz: install the Debian package locales")
        endif()
        list(APPEND charmaps ${MARLDEX_CHARMAPS}/${name}.gz)
    endforeach()
    set(output ${CMAKE_CURRENT_BINARY_DIR}/charset_tables.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND sh ${top}/contacts/charset_tables.sh ${output} ${MARLDEX_CHARMAPS} ${MARLDEX_CHARSETS}
        DEPENDS ${top}/contacts/charset_tables.sh ${charmaps}
        COMMENT "Making the code page tables of the contacts readers"
        VERBATIM)
    set(${var} ${output} PARENT_SCOPE)
endfunction()
