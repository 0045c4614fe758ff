// zgjidhe in a web page. MIT licence, Copyright (c) 2026 the zgjidhe authors.
//
// Put before the loader: the WebAssembly is inside this file as a data: URL, so it is
// decoded here and instantiated, rather than fetch()ed from that URL first, which a
// page's connect-src 'self' refuses (and logs) before the loader falls back. It is
// a few kilobytes, so it is compiled at once rather than in a task of its own.
Module['instantiateWasm'] = function (imports, receive) {
  var instance = new WebAssembly.Instance(
    new WebAssembly.Module(tryParseAsDataURI(wasmBinaryFile)), imports);
  receive(instance);
  return instance['exports'];
};
