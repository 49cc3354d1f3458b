/*
 * Compresses bytes with libdeflate and wraps them as the body of a PDF stream object. The caller
 * passes the deflater in, so one compressor can serve many streams.
 */
#include "platform/report/pdf_deflate.h"

#include <libdeflate.h>
#include <new>

namespace report {

void PdfDeflater::Free::operator()(libdeflate_compressor* c) const {
    libdeflate_free_compressor(c);
}

PdfDeflater::PdfDeflater() : compressor_(libdeflate_alloc_compressor(kLevel)) {
    if (!compressor_)
        throw std::bad_alloc();
}

QByteArray PdfDeflater::deflate(const QByteArray& data) {
    // Sized for the worst case and left uninitialized, since the compressor writes the bytes and
    // the rest is cut off below.
    QByteArray out(static_cast<qsizetype>(libdeflate_zlib_compress_bound(
                       compressor_.get(), static_cast<size_t>(data.size()))),
                   Qt::Uninitialized);
    const size_t size = libdeflate_zlib_compress(compressor_.get(), data.constData(),
                                                 static_cast<size_t>(data.size()), out.data(),
                                                 static_cast<size_t>(out.size()));
    // The bound is never short of what the data deflates to.
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

QByteArray pdfStream(const QByteArray& dictionaryEntries, const QByteArray& data,
                     PdfDeflater& deflater) {
    // Deflated before the dictionary is written, because /Length must give the packed size.
    const QByteArray packed = deflater.deflate(data);
    const QByteArray head = "<<" + dictionaryEntries + " /Filter /FlateDecode /Length " +
                            QByteArray::number(packed.size()) + ">>\nstream\n";
    QByteArray out;
    // The 10 is the length of the closing line break and "endstream".
    out.reserve(head.size() + packed.size() + 10);
    out.append(head).append(packed).append("\nendstream");
    return out;
}

} // namespace report
