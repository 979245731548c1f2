set(NA_UI_DIALOG_SOURCES
  contact.h
  colourswatch.h colourswatch.cpp
  color_form1.h color_form1.cpp
  frmoptions.h frmoptions.cpp
  form2.h form2.cpp
  form4.h form4.cpp
  secondarywindows.cpp
)
