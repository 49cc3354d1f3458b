#pragma once

// The floors of the outputs and the peers that do the same work, each a whole process, best
// of a number of runs: libxlsxwriter's constant_memory writing a sheet's cells from memory,
// Debian's zip putting a Word file's parts back together, openpyxl in write-only mode and
// LibreOffice headless turning the listing's CSV into a workbook or a PDF.

#include "measured.h"

#include <QString>
#include <cstdint>

namespace bigoutputs {

struct Helpers {
    QByteArray xlsxFloor;  // bench/big_outputs/xlsx_floor.cpp
    QByteArray python;     // Debian's, with python3-openpyxl
    QByteArray peerScript; // peer_openpyxl.py
    QByteArray zip, unzip; // empty when missing
    QByteArray soffice;    // empty when missing
    QString profile;       // LibreOffice's own user profile folder for these runs
};

// Finds zip, unzip and soffice on the PATH.
void findOnPath(Helpers& helpers);

// The sheet's floor: the CSV's cells (`rows` data rows and the heading, typed by `types`) written
// by libxlsxwriter in constant_memory mode into `out`; the time is the writing alone, the memory
// the process's.
Measured sheetFloor(const Helpers& h, const QString& csv, std::int64_t rows, const QString& types,
                    const QString& out, int runs);

// The Word file's floor: its parts unzipped into `work` (not timed), then zipped back at zip's
// default level (6).
Measured zipFloor(const Helpers& h, const QString& docx, const QString& work, int runs);

// openpyxl in write-only mode: CSV to xlsx.
Measured openpyxlPeer(const Helpers& h, const QString& csv, const QString& types,
                      const QString& out, int runs);

// Makes LibreOffice's profile once, on a tiny CSV, so that no timed run makes it.
bool warmLibreOffice(const Helpers& h, const QString& work);

// LibreOffice headless: CSV (';', '"', UTF-8) into `format` ("xlsx" or "pdf") in `outDir`.
Measured libreOfficePeer(const Helpers& h, const QString& csv, const QString& format,
                         const QString& outDir, int runs);

} // namespace bigoutputs
