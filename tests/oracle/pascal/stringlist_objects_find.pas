{ TStringList: AddObject, Objects[], Find on a sorted list; sorting and exchanging keep each line's object. }
program stringlist_objects_find;
uses SysUtils, Classes;
type
  TCount = class
    N: Integer;
    constructor Create(AN: Integer);
  end;
constructor TCount.Create(AN: Integer); begin N := AN; end;
var
  L: TStringList;
  I, At: Integer;
begin
  L := TStringList.Create;
  L.AddObject('ward c', TCount.Create(3));
  L.AddObject('ward a', TCount.Create(1));
  L.Add('ward d');
  L.AddObject('ward b', TCount.Create(2));
  WriteLn(TCount(L.Objects[0]).N, ' ', Assigned(L.Objects[2]));
  L.Objects[2] := TCount.Create(4);
  L.Exchange(0, 3);
  WriteLn(L[0], '=', TCount(L.Objects[0]).N, ' ', L[3], '=', TCount(L.Objects[3]).N);
  L.Sort;
  for I := 0 to L.Count - 1 do Write(L[I], ':', TCount(L.Objects[I]).N, ' ');
  WriteLn;
  L.Sorted := True;
  WriteLn(L.Find('ward c', At), ' ', At);
  WriteLn(L.Find('ward bb', At), ' ', At);
  WriteLn(L.Find('WARD A', At), ' ', At, ' ', L.IndexOf('ward d'));
  L.Delete(0);
  WriteLn(L[0], '=', TCount(L.Objects[0]).N);
  I := L.AddObject('ward aa', TCount.Create(9));
  WriteLn(I, ' ', TCount(L.Objects[I]).N, ' ', TCount(L.Objects[I + 1]).N);
  for I := 0 to L.Count - 1 do L.Objects[I].Free;
  L.Free;
end.
