// The page's address is the browser's command line: its parameters become the options of the
// same names before main() runs.
//   ?sample=NAME      --sample NAME         ?seed=N         --seed N
//   ?autoplay=1       --autoplay            ?compute=MODE   --compute MODE
//   ?fixed-fps=N      --fixed-fps N (a simulated clock, N frames a second, one a page frame)
//   ?bench=1          --bench (fills the board and measures the frames)
//   ?script=URL       --script FILE, the automation script fetched first; only from the page's
//                     own origin, and at most SCRIPT_MAX_BYTES
// Values are checked by the option parser, which names a bad one; a script that cannot be had
// stops the start with a message on the page and in the console.

(function() {
  var SCRIPT_MAX_BYTES = 1024 * 1024;
  var SCRIPT_FILE = '/millrace-page/script.txt';
  var VALUED = { 'sample': '--sample', 'seed': '--seed', 'compute': '--compute', 'fixed-fps': '--fixed-fps' };
  var SWITCHES = { 'autoplay': '--autoplay', 'bench': '--bench' };

  var params = new URLSearchParams(location.search);
  var args = [];
  var problems = [];
  var scriptUrl = null;
  params.forEach(function(value, name) {
    if (VALUED[name]) {
      args.push(VALUED[name], value);
    } else if (SWITCHES[name]) {
      if (value === '1' || value === '') args.push(SWITCHES[name]);
      else if (value !== '0') problems.push('?' + name + '= takes 1 or 0, not "' + value + '"');
    } else if (name === 'script') {
      scriptUrl = value;
    } else {
      console.warn('millrace: the page parameter "' + name + '" means nothing here and is ignored');
    }
  });

  // The start stops here: the message goes where a player sees it, and the game does not run.
  var refuse = function(message) {
    Module['millraceStartError'] = message;
    console.error('millrace: ' + message);
    var show = function() {
      var box = document.createElement('pre');
      box.id = 'millrace-start-error';
      box.textContent = 'Millrace cannot start: ' + message;
      box.style.cssText = 'position:fixed;left:0;right:0;top:0;margin:0;padding:1em;white-space:pre-wrap;' +
                          'background:#300;color:#fdd;font:14px monospace;z-index:10';
      document.body.appendChild(box);
    };
    if (document.body) show(); else window.addEventListener('DOMContentLoaded', show);
  };

  var fetchScript = function(url) {
    var address;
    try {
      address = new URL(url, location.href);
    } catch (e) {
      return Promise.reject('?script=' + url + ' is not an address');
    }
    if (address.origin !== location.origin)
      return Promise.reject('?script=' + url + ' is on ' + address.origin + '; a script is only taken from this page\'s own origin, ' + location.origin);
    var tooLarge = '?script=' + url + ' is larger than ' + SCRIPT_MAX_BYTES + ' bytes';
    return fetch(address.href, { credentials: 'same-origin', redirect: 'error', cache: 'no-store' }).then(function(response) {
      if (!response.ok) throw '?script=' + url + ' could not be fetched (HTTP ' + response.status + ')';
      var length = Number(response.headers.get('content-length'));
      if (length > SCRIPT_MAX_BYTES) throw tooLarge;
      var reader = response.body.getReader();
      var parts = [];
      var total = 0;
      var next = function() {
        return reader.read().then(function(step) {
          if (step.done) return;
          total += step.value.length;
          if (total > SCRIPT_MAX_BYTES) {
            reader.cancel();
            throw tooLarge;
          }
          parts.push(step.value);
          return next();
        });
      };
      return next().then(function() {
        var bytes = new Uint8Array(total);
        var at = 0;
        parts.forEach(function(part) { bytes.set(part, at); at += part.length; });
        return bytes;
      });
    }, function(e) {
      throw '?script=' + url + ' could not be fetched (' + e + ')';
    });
  };

  if (problems.length) {
    refuse(problems.join('; '));
    Module['preRun'] = [].concat(Module['preRun'] || [], [function() { addRunDependency('millrace-refused'); }]);
    return;
  }
  Module['arguments'] = args;
  if (scriptUrl === null) return;
  args.push('--script', SCRIPT_FILE);
  Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
    addRunDependency('millrace-script');
    fetchScript(scriptUrl).then(function(bytes) {
      FS.mkdirTree(SCRIPT_FILE.substring(0, SCRIPT_FILE.lastIndexOf('/')));
      FS.writeFile(SCRIPT_FILE, bytes);
      removeRunDependency('millrace-script');
    }, function(message) {
      // The dependency stays: without its script the run would not be the one asked for.
      refuse(String(message));
    });
  }]);
})();
