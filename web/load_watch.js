// Here in the entry, before any of the page's files: when one of them does
// not arrive (a deploy half done, no network on a first visit), the page
// says so instead of loading for ever.
(function () {
  var kFailed = 'Игра не загрузилась: часть её файлов не пришла (сайт, возможно, обновляется, или нет сети). ' +
    'Перезагрузите страницу через минуту.';
  var kSlow = 'Игра загружается дольше обычного. Если ничего не изменится, перезагрузите страницу.';
  function say(text) {
    var show = function () {
      var status = document.getElementById('status');
      if (status && !(window.gameRuns && window.gameRuns.started)) status.textContent = text;
    };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', show);
    else show();
  }
  window.pageFilesFailed = function () {
    window.pageFilesFailed.seen = true;
    say(kFailed);
  };
  window.addEventListener('error', function (event) {
    var t = event.target;
    if (t && (t.tagName === 'SCRIPT' || t.tagName === 'LINK')) window.pageFilesFailed();
  }, true);
  setTimeout(function () {
    if (!window.pageFilesFailed.seen) say(kSlow);
  }, 10000);
})();
