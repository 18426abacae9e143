// The three kinds of transfer file, in the order the window offers them
// (RG1's items): "Kompatibel 330 (BimschV,CO)", "ZIV 2000", "CSV Typenkennung".
#pragma once

namespace q470 {

enum class FileType { Kompatibel, Ziv, Csv };

// RG1's item index as a file type: 0 Kompatibel, 1 ZIV 2000, any other CSV.
constexpr FileType FileTypeOfItem(int itemIndex) {
  if (itemIndex == 0) return FileType::Kompatibel;
  if (itemIndex == 1) return FileType::Ziv;
  return FileType::Csv;
}

constexpr int ItemOfFileType(FileType type) {
  switch (type) {
    case FileType::Kompatibel: return 0;
    case FileType::Ziv: return 1;
    case FileType::Csv: return 2;
  }
  return 2;
}

}  // namespace q470
