set(NA_UI_DIALOG_SOURCES
  contact.h
  colourswatch.h colourswatch.cpp
  colourdialog.h colourdialog.cpp
  optionsdialog.h optionsdialog.cpp
  aboutwindow.h aboutwindow.cpp
  supportwindow.h supportwindow.cpp
  secondarywindows.cpp
)
