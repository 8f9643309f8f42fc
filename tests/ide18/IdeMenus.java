// Prints the boards, menus and items that the Arduino IDE 1.8 offers for one board package, read
// by the IDE's own classes (arduino-core.jar of Debian's arduino package): the loader that the IDE
// builds its Tools menu from, and the walk of Base.rebuildBoardsMenu over what it loaded. One
// line each, tab-separated, in the IDE's order:
//   board ID NAME      a board that the IDE lists (one without a hide property)
//   menu ID TITLE      a menu of that board, in the order of the package's menu.ID= lines
//   item ID LABEL      an item of that menu, in the order of its label lines
// Usage: java -cp arduino-core.jar:. IdeMenus HARDWARE/VENDOR/ARCH
import java.io.File;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.Map;
import processing.app.debug.LegacyTargetPackage;
import processing.app.debug.LegacyTargetPlatform;
import processing.app.debug.TargetBoard;
import processing.app.debug.TargetPackage;
import processing.app.debug.TargetPlatform;
import processing.app.helpers.PreferencesMap;

public final class IdeMenus {
  public static void main(String[] args) throws Exception {
    final File platformFolder = new File(args[0]);
    // As BaseNoGui.loadHardware makes a platform of each folder of a vendor's folder.
    final TargetPackage vendor = new LegacyTargetPackage(platformFolder.getParentFile().getName());
    final TargetPlatform platform =
        new LegacyTargetPlatform(platformFolder.getName(), platformFolder, vendor);
    final PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8.name());
    final PreferencesMap customMenus = platform.getCustomMenus();
    for (TargetBoard board : platform.getBoards().values()) {
      if (board.getPreferences().get("hide") != null) continue;
      out.println("board\t" + board.getId() + "\t" + board.getName());
      for (Map.Entry<String, String> menu : customMenus.entrySet()) {
        if (!board.hasMenu(menu.getKey())) continue;
        out.println("menu\t" + menu.getKey() + "\t" + menu.getValue());
        final PreferencesMap labels = board.getMenuLabels(menu.getKey());
        for (Map.Entry<String, String> item : labels.entrySet()) {
          out.println("item\t" + item.getKey() + "\t" + item.getValue());
        }
      }
    }
  }
}
