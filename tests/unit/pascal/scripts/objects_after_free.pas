// An object used after Free is an error the script can handle, not a crash.
program objects_after_free;
type
  TThing = class
    Name: string;
  end;
var
  t: TThing;
  list: TStringList;
begin
  t := TThing.Create;
  t.Name := 'x';
  t.Free;
  try
    WriteLn(t.Name);
  except
    on E: EAccessViolation do WriteLn(E.Message); // expect: The TThing object no longer exists
  end;
  list := TStringList.Create;
  FreeAndNil(list);
  WriteLn(Assigned(list)); // expect: FALSE
  try
    list.Add('x');
  except
    on E: EAccessViolation do WriteLn(E.Message); // expect: Access violation: the object is nil
  end;
end.
