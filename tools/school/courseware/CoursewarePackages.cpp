/*
 * Builds courseware archives in memory for tests. The package functions return lists of entries,
 * with page images drawn by pageImage, and makeZip turns such a list into archive bytes. Keeping
 * the two steps apart lets a caller use the entries without packing them.
 */
#include "CoursewarePackages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryFile>

#include <minizip/zip.h>

#include <zlib.h>

namespace school {

namespace {

// Bit 11 of a ZIP entry's flags says that its name is UTF-8. In the "made by" field the high byte
// 3 means Unix, which tells readers to look for a file mode in the external attributes; 20 stands
// for version 2.0 of the format.
constexpr uLong kUtf8Flag = 1u << 11;
constexpr uLong kMadeOnUnix = 3u << 8 | 20u;
constexpr uLong kLinkMode = 0120777u;
constexpr uLong kFileMode = 0100644u;
constexpr uLong kFolderMode = 0040755u;

} // namespace

QByteArray makeZip(const QList<ZipEntry> &entries)
{
    QTemporaryFile temporary;
    if (!temporary.open())
        return {};
    const QByteArray path = QFile::encodeName(temporary.fileName());
    // Opening was needed to claim a unique name. minizip then writes to that path itself, and the
    // file is removed when the temporary object goes out of scope.
    temporary.close();
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return {};
    for (const ZipEntry &entry : entries) {
        zip_fileinfo info{};
        const uLong mode = entry.symlink ? kLinkMode : entry.name.endsWith('/') ? kFolderMode : kFileMode;
        // The Unix mode sits in the upper 16 bits: 0100644 is 0x81A4, so a plain file gets
        // 0x81A40000. The symlink flag is checked before the trailing slash. For a link, the data
        // written below is its target.
        info.external_fa = mode << 16;
        // The negative window size asks for raw deflate without a zlib header, as ZIP entries
        // require.
        const int opened =
            zipOpenNewFileInZip4(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                 Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, entry.utf8 ? kUtf8Flag : 0);
        if (opened != ZIP_OK) {
            zipClose(zip, nullptr);
            return {};
        }
        if (!entry.data.isEmpty())
            zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, so the archive can only be read back after this.
    zipClose(zip, nullptr);
    QFile file(temporary.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// rgb is 0xRRGGBB. The resolution has to be set before saving, as the encoder writes it into the
// file; 300 / 0.0254 gives about 11811 dots per metre.
QByteArray pageImage(int width, int height, const char *format, unsigned rgb)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    // 300 dots per inch.
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// "img/" has an entry of its own but "nested/deep/" has none, so an unpacker must create those
// folders from the file name. The three sizes differ, which tells the pages apart.
QList<ZipEntry> pagePackage()
{
    return {
        {"1.png", pageImage(1600, 900, "PNG", 0x3366cc)},
        {"img/", {}},
        {"img/2.jpg", pageImage(800, 600, "JPG", 0xcc6633)},
        {"nested/deep/3.png", pageImage(640, 480, "PNG", 0x33cc66)},
    };
}

// Each bad entry takes another way out: a parent step, a root path, parent steps that count only
// where a backslash separates folders, and a link whose target lies outside.
QList<ZipEntry> escapingPackage()
{
    return {
        {"ok.png", pageImage(64, 48, "PNG", 0x112233)},
        {"../escape.txt", "out of the package"},
        {"/tmp/corvalo-absolute.txt", "absolute"},
        {"dir\\..\\..\\backslash.txt", "backslash"},
        {"link", "/etc/passwd", true, true},
    };
}

QList<ZipEntry> htmlPackage(const QByteArray &font)
{
    // The address of each file has to match its entry name in the list at the end, seen from
    // "web/". In the style sheet "../fonts/package.ttf" starts from "web/css/" and so means
    // "web/fonts/package.ttf".
    const QByteArray index = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>课件</title>
<link rel="stylesheet" href="css/style.css">
<script src="js/app.js"></script>
<script type="module" src="js/mod.mjs"></script>
</head><body><div id="box">课件</div><img id="pic" src="img/pic.png"></body></html>
)";
    const QByteArray style = R"(@font-face { font-family: "PackageFont"; src: url("../fonts/package.ttf"); }
#box { color: rgb(1, 2, 3); font-family: "PackageFont"; background-image: url("../img/bg.png"); }
)";
    const QByteArray module = R"(import { ready } from "./ready.mjs";
window.moduleLoaded = ready;
)";
    const QByteArray readyModule = "export const ready = true;\n";
    // The page reports what it loaded; the bridge's answer to "getUserInfo" goes into the report.
    const QByteArray app = R"(window.scriptLoaded = true;
window.addEventListener("load", function () {
  var report = { script: true };
  report.module = window.moduleLoaded === true;
  report.css = getComputedStyle(document.getElementById("box")).color;
  report.image = document.getElementById("pic").naturalWidth;
  document.fonts.load('16px "PackageFont"').then(function (faces) {
    report.font = faces.length;
    setupQVJSBridge(function (bridge) {
      bridge.call("getUserInfo", function (answer) {
        report.userInfo = answer;
        window.report = report;
        bridge.call("setPageFinished");
      });
    });
  });
});
)";
    // When all of it loads, the report holds the colour "rgb(1, 2, 3)", an image width of 32 from
    // pic.png and one font face. window.report is set only after the font has loaded and the
    // bridge has answered, so its presence means the checks are complete.
    return {
        {"web/", {}},
        {"web/index.html", index},
        {"web/css/style.css", style},
        {"web/js/app.js", app},
        {"web/js/mod.mjs", module},
        {"web/js/ready.mjs", readyModule},
        {"web/img/pic.png", pageImage(32, 16, "PNG", 0xff0000)},
        {"web/img/bg.png", pageImage(8, 8, "PNG", 0x00ff00)},
        {"web/fonts/package.ttf", font},
    };
}

} // namespace school
