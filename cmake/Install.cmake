# `cmake --install`: the program, the tools with a man page each, and the
# desktop entry with the icon in the hicolor theme (PNG and SVG).
include(GNUInstallDirs)

set(KORVEL_TOOLS korvel-setup korvel-labels paradox-dump report-print loggen)
foreach(tool IN LISTS KORVEL_TOOLS)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_SOURCE_DIR}/tools/${tool}/${tool}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

if(TARGET korvel-reporter)
  install(TARGETS korvel-reporter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/app/resources/korvel-reporter.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/app/resources/korvel-reporter.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  # The PNG is made from the icon the window carries, so the two never differ.
  add_executable(iconpng ${CMAKE_SOURCE_DIR}/app/resources/iconpng.cpp)
  target_link_libraries(iconpng PRIVATE Qt6::Gui)
  korvel_warnings(iconpng)
  set(icon_png ${CMAKE_BINARY_DIR}/korvel-reporter.png)
  add_custom_command(OUTPUT ${icon_png}
    COMMAND iconpng ${CMAKE_SOURCE_DIR}/app/resources/korvel.xpm ${icon_png}
    DEPENDS iconpng ${CMAKE_SOURCE_DIR}/app/resources/korvel.xpm
    COMMENT "Writing the program's icon as PNG"
    VERBATIM)
  add_custom_target(korvel-icon ALL DEPENDS ${icon_png})
  install(FILES ${icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
  install(FILES ${CMAKE_SOURCE_DIR}/app/resources/korvel-reporter.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
