// The archive's dialog, TFormArchiv, without any toolkit, described as the
// main window is (form/formmain_form.h): the list of the archive's images,
// a note where the list needs one, the file type, and the buttons that make
// a transfer file from the chosen image and open the archive's folder.
#pragma once

#include "form/formmain_form.h"

namespace q470::form {

const Form& Formarchiv();

}  // namespace q470::form
