#pragma once

#include <chrono>

namespace quorvel {

// The screen-text reader's process (quorvel-text-reader): reads the pictures that the recognizer
// that started it sends on `socket` with Tesseract (makeTesseractRecognizer), one at a time, and
// answers each with its text, until the recognizer closes the socket or no picture came for
// `rest`; returns the exit status. Its models and the texts it keeps of the screens it read live
// as long as the process.
int runTextReader(int socket, std::chrono::seconds rest);

} // namespace quorvel
