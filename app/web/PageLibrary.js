// The page's own parts of the runtime (linked with --js-library).
mergeInto(LibraryManager.library, {
  // The canvas (and so every frame) is drawn at the screen's pixel ratio,
  // but at most at Module.maxPixelRatio (the page sets 2): SDL sizes the
  // canvas by this ratio and the game reads its pixel density from it.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var most = Module['maxPixelRatio'];
    return most > 0 ? Math.min(ratio, most) : ratio;
  },
});
