/*
 * Makes a small HTML lesson and puts it on the school both as a zip and as separate files, next to
 * a zip of page images. lessonWebPackage builds the entries once, and serveLessonCourseware uses
 * that one list for both forms, so they hold the same bytes.
 */
#include "LessonCourseware.h"

#include "CoursewarePackages.h"
#include "School.h"

namespace school {

QList<ZipEntry> lessonWebPackage()
{
    // The script is loaded in the head, before the body exists, so it waits for the load event
    // before it replaces the text of "state". The class names of the dots must match those in the
    // style sheet.
    const QByteArray index = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>水果</title>
<link rel="stylesheet" href="css/lesson.css">
<script src="js/lesson.js"></script>
</head><body>
<h1>水果 · くだもの</h1>
<ul><li><span class="dot apple"></span>苹果 · りんご</li>
<li><span class="dot orange"></span>橘子 · みかん</li>
<li><span class="dot grape"></span>葡萄 · ぶどう</li></ul>
<p id="state">课件加载中</p>
</body></html>
)";
    const QByteArray style =
        R"(body { font-family: sans-serif; background: #fdf6e3; color: #333; margin: 40px; }
h1 { color: #b05020; font-size: 44px; }
li { font-size: 30px; margin: 18px 0; list-style: none; }
.dot { display: inline-block; width: 28px; height: 28px; border-radius: 14px; margin-right: 16px; }
.apple { background: #d03030; } .orange { background: #f09020; } .grape { background: #7040a0; }
)";
    // The bridge is there once the view has set it up; without it the page still shows. The client
    // calls the global functions below by name, even before the body exists; each leaves its mark on
    // the root element for the tests.
    const QByteArray script = R"(window.addEventListener("load", function () {
  document.getElementById("state").textContent = "课件已加载";
  if (typeof setupQVJSBridge === "function")
    setupQVJSBridge(function (bridge) { bridge.call("setPageFinished"); });
});
function closeAllVideo() {
  document.querySelectorAll("video, audio").forEach(function (media) { media.pause(); });
  document.documentElement.dataset.media = "stopped";
}
function changeScene(scene) { document.documentElement.dataset.scene = String(scene); }
function closeDrawBoard() { document.documentElement.dataset.board = "closed"; }
function switchToFreeMode() { document.documentElement.dataset.board = "free"; }
)";
    return {
        {"web/", {}},
        {"web/index.html", index},
        {"web/css/lesson.css", style},
        {"web/js/lesson.js", script},
    };
}

void serveLessonCourseware(School &school)
{
    school.putFile(QStringLiteral("/courseware/lesson-pages.zip"), makeZip(pagePackage()));
    const QList<ZipEntry> web = lessonWebPackage();
    school.putFile(QStringLiteral("/courseware/lesson-web.zip"), makeZip(web));
    for (const ZipEntry &entry : web) {
        // Folder entries hold no bytes and are skipped. The entry name keeps its "web/" prefix, so
        // "web/css/lesson.css" is served at "/courseware/lesson-web/web/css/lesson.css".
        if (!entry.name.endsWith('/'))
            school.putFile(QStringLiteral("/courseware/lesson-web/") + QString::fromUtf8(entry.name),
                           entry.data);
    }
}

} // namespace school
